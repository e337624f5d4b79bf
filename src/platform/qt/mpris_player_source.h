#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/player_source.h"

class QDBusMessage;

namespace cb {

// The player query over MPRIS on the D-Bus session bus: every bus name under
// org.mpris.MediaPlayer2 is a player, and a playing one wins over a paused
// one. The source keeps its own record of each player, filled by one GetAll
// when the player appears and kept current by PropertiesChanged, Seeked and
// NameOwnerChanged, so a query makes no D-Bus call at all. Every call it does
// make is asynchronous: a hung or vanishing player never blocks the program.
class MprisPlayerSource final : public QObject, public PlayerSource {
    Q_OBJECT
public:
    // The players on the session bus. Without a session bus there is never a
    // player.
    explicit MprisPlayerSource(QObject* parent = nullptr);
    // The players on `bus` whose bus names begin with `namePrefix` (at least
    // "org.mpris.MediaPlayer2."), so a test sees only its own players.
    MprisPlayerSource(const QDBusConnection& bus, const QString& namePrefix,
                      QObject* parent = nullptr);
    ~MprisPlayerSource() override;

    PlayerStatus query() override;
    void setChangeHandler(std::function<void()> handler) override;

private slots:
    void onNameOwnerChanged(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);
    void onSeeked(const QDBusMessage& message);

private:
    using SteadyClock = std::chrono::steady_clock;

    struct Player {
        QString busName;
        QString owner;  // unique name: signals carry it as their sender
        std::uint64_t window = 0;
        std::string id;
        std::string identity;
        PlaybackState state = PlaybackState::Stopped;
        std::uint64_t stateSerial = 0;  // when it entered its state: the newest wins ties
        std::string songText;
        std::string playingFile;
        std::string album;
        std::optional<std::int64_t> lengthUs;
        QString trackKey;
        bool hasTrack = false;
        // Position known at anchorTime; moves on at `rate` while playing.
        std::optional<std::int64_t> anchorUs;
        SteadyClock::time_point anchorTime;
        double rate = 1.0;
    };

    // What a change notice is about: the poll loop cares for these, not the position.
    struct Summary {
        std::uint64_t window = 0;
        std::string id;
        std::string name;
        std::string songText;
        PlaybackState state = PlaybackState::Stopped;
        bool operator==(const Summary&) const = default;
    };

    void start();
    void addPlayer(const QString& busName, const QString& owner);
    void removePlayer(const QString& busName);
    void readAll(const Player& player);
    void readPosition(const Player& player);
    void readProperty(const Player& player, const QString& interface, const QString& property);
    // Async call; onReply runs only for a proper reply, and only while the
    // same player (same bus name and window) is still there.
    void callPlayer(const Player& player, const QString& interface, const QString& method,
                    const QVariantList& arguments,
                    std::function<void(Player&, const QVariant&)> onReply);
    Player* find(const QString& busName, std::uint64_t window);
    void applyPlayerProperties(Player& player, const QVariantMap& properties, bool appearing);
    void applyRootProperties(Player& player, const QVariantMap& properties);
    static void moveAnchorToNow(Player& player, SteadyClock::time_point now);
    static std::optional<std::int64_t> positionUs(const Player& player,
                                                  SteadyClock::time_point now);
    const Player* current() const;
    Summary summary() const;
    void noteChange();

    QDBusConnection m_bus;
    QString m_prefix;
    std::vector<Player> m_players;
    std::uint64_t m_nextWindow = 2;  // 1 stood for a player reached through automation
    std::uint64_t m_stateSerial = 0;
    Summary m_notified;
    QTimer m_wake;
    std::function<void()> m_onChange;
};

}  // namespace cb

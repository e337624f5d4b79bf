/*
 * Follows media players on the session bus through their MPRIS interfaces and reports the one most
 * worth showing. Bus signals for owner changes, property changes and seeks keep a list of players,
 * each known by bus name and unique owner; an initial ListNames, with one GetNameOwner per
 * matching name, adds those already running. Property reads are asynchronous Get or GetAll calls,
 * applied only if the same appearance of the player still exists. Each player keeps a position
 * anchor that is extrapolated while playing, so position needs no polling, and noteChange folds
 * changes into one call of the change handler.
 */
#include "platform/qt/mpris_player_source.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/strings.h"
#include "detect/player_captions.h"

namespace cb {

namespace {

const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
// Only ever waited for in the background; a player this slow is simply not read.
constexpr int kCallTimeoutMs = 5000;

// Players write what they like into their values: every reader below takes
// any D-Bus type and answers nullopt for the wrong one.
QVariant unwrap(QVariant value) {
    // Strips nested variant wrappers, at most eight deep, so a value wrapped several times still
    // reaches its real type.
    for (int depth = 0; depth < 8 && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

bool isDBusArgument(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QDBusArgument>();
}

// Accepts an already demarshalled map, or a raw argument whose signature is exactly a{sv}; any
// other shape gives nullopt rather than a partial read.
std::optional<QVariantMap> toMap(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) return value.toMap();
    if (!isDBusArgument(value)) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}")) return std::nullopt;
    QVariantMap map;
    argument >> map;
    return map;
}

std::optional<QStringList> toStringList(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    if (value.metaType() == QMetaType::fromType<QStringList>()) return value.toStringList();
    if (!isDBusArgument(value)) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("as")) return std::nullopt;
    QStringList list;
    argument >> list;
    return list;
}

// A text, or a list of texts (several artists) joined by ", ".
std::optional<QString> toText(const QVariant& raw) {
    // Object paths count as text because mpris:trackid is sent as one.
    const QVariant value = unwrap(raw);
    if (value.metaType() == QMetaType::fromType<QString>()) return value.toString();
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    // For example [" Artist A ", "", "B"] becomes "Artist A, B": each part is trimmed, and blank
    // parts are dropped.
    if (const std::optional<QStringList> list = toStringList(value)) {
        QStringList parts;
        for (const QString& part : *list) {
            if (!part.trimmed().isEmpty()) parts << part.trimmed();
        }
        return parts.join(QStringLiteral(", "));
    }
    return std::nullopt;
}

std::optional<std::int64_t> toInteger(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    switch (value.metaType().id()) {
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return value.toLongLong();
        // Values above the int64 maximum give nullopt instead of wrapping to a negative number.
        case QMetaType::ULongLong: {
            const qulonglong big = value.toULongLong();
            if (big > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(big);
        }
        case QMetaType::Double: {
            const double real = value.toDouble();
            // The 9.0e18 bound keeps the rounded value inside int64 range, which llround needs for
            // a defined result; NaN and infinities are refused.
            if (!std::isfinite(real) || std::fabs(real) > 9.0e18) return std::nullopt;
            return static_cast<std::int64_t>(std::llround(real));
        }
        default:
            return std::nullopt;
    }
}

std::optional<double> toReal(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    if (value.metaType() == QMetaType::fromType<double>()) {
        const double real = value.toDouble();
        if (std::isfinite(real)) return real;
        return std::nullopt;
    }
    // Integer types are accepted too, so a player that sends Rate as 1 instead of 1.0 still
    // counts.
    if (const std::optional<std::int64_t> whole = toInteger(value)) {
        return static_cast<double>(*whole);
    }
    return std::nullopt;
}

PlaybackState toState(const QVariant& raw) {
    const QString text = toText(raw).value_or(QString());
    if (text == QLatin1String("Playing")) return PlaybackState::Playing;
    if (text == QLatin1String("Paused")) return PlaybackState::Paused;
    // "Stopped", and anything a player makes up: no song.
    return PlaybackState::Stopped;
}

// Ranks used by current(): Playing over Paused over Stopped.
int stateRank(PlaybackState state) {
    switch (state) {
        case PlaybackState::Playing:
            return 2;
        case PlaybackState::Paused:
            return 1;
        case PlaybackState::Stopped:
            break;
    }
    return 0;
}

struct Track {
    std::string songText;
    std::string album;
    std::string playingFile;
    std::optional<std::int64_t> lengthUs;
    // Joins track id, location and song text, so a change in any one of them counts as a new
    // track.
    QString key;  // tells one track from the next
};

QString localPath(const QString& location) {
    if (location.startsWith(QLatin1Char('/'))) return location;
    const QUrl url(location);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

Track readTrack(const QVariant& metadata) {
    const QVariantMap tags = toMap(metadata).value_or(QVariantMap());
    const QString artist = toText(tags.value(QStringLiteral("xesam:artist"))).value_or(QString());
    QString title = toText(tags.value(QStringLiteral("xesam:title"))).value_or(QString());
    const QString location = toText(tags.value(QStringLiteral("xesam:url"))).value_or(QString());
    const QString path = localPath(location);
    // Untagged files: the file name is what a player's window would show.
    if (title.trimmed().isEmpty() && !path.isEmpty()) title = QFileInfo(path).completeBaseName();

    Track track;
    track.songText = songTextFromTags(artist.toStdString(), title.toStdString());
    track.playingFile = path.toStdString();
    track.album =
        toText(tags.value(QStringLiteral("xesam:album"))).value_or(QString()).toStdString();
    const std::optional<std::int64_t> length =
        toInteger(tags.value(QStringLiteral("mpris:length")));
    // A zero or negative length is dropped, leaving the length unknown.
    if (length && *length > 0) track.lengthUs = length;
    const QString trackId = toText(tags.value(QStringLiteral("mpris:trackid"))).value_or(QString());
    track.key = trackId + QLatin1Char('\n') + location + QLatin1Char('\n') +
                QString::fromStdString(track.songText);
    return track;
}

std::string playerIdFromBusName(const QString& busName) {
    // "org.mpris.MediaPlayer2.vlc.instance7389": the player is "vlc".
    return busName.mid(kMprisPrefix.size()).section(QLatin1Char('.'), 0, 0).toStdString();
}

}  // namespace

MprisPlayerSource::MprisPlayerSource(QObject* parent)
    : MprisPlayerSource(QDBusConnection::sessionBus(), kMprisPrefix, parent) {}

MprisPlayerSource::MprisPlayerSource(const QDBusConnection& bus, const QString& namePrefix,
                                     QObject* parent)
    : QObject(parent), m_bus(bus), m_prefix(namePrefix) {
    // A prefix outside the MPRIS namespace falls back to the standard one, so only MPRIS names are
    // ever followed.
    if (!m_prefix.startsWith(kMprisPrefix)) m_prefix = kMprisPrefix;
    m_wake.setSingleShot(true);
    m_wake.setInterval(0);
    // Several signals of one change (metadata, then status) make one notice.
    connect(&m_wake, &QTimer::timeout, this, [this] {
        if (m_onChange) m_onChange();
    });
    // Runs last, after the wake timer is set up, because start() can lead to noteChange().
    start();
}

MprisPlayerSource::~MprisPlayerSource() = default;

void MprisPlayerSource::setChangeHandler(std::function<void()> handler) {
    m_onChange = std::move(handler);
}

void MprisPlayerSource::start() {
    // Without a bus connection no player is ever seen, and query() reports an empty status.
    if (!m_bus.isConnected()) return;
    // No sender in the match rules: a well-known sender would make QtDBus ask
    // the bus for its owner with a blocking call. Signals are matched to
    // players by their unique sender instead.
    m_bus.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QDBusMessage)));
    // An empty sender matches every sender on the player object path; onPropertiesChanged then
    // filters by unique name.
    m_bus.connect(QString(), kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                  this, SLOT(onPropertiesChanged(QDBusMessage)));
    m_bus.connect(QString(), kObjectPath, kPlayerInterface, QStringLiteral("Seeked"), this,
                  SLOT(onSeeked(QDBusMessage)));

    // The players already running. The signal hooks above come first, so a
    // player that appears meanwhile is caught by one or the other.
    const QDBusMessage listNames = QDBusMessage::createMethodCall(
        kBusService, kBusPath, kBusService, QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(listNames, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        const QStringList names =
            toStringList(reply.arguments().constFirst()).value_or(QStringList());
        for (const QString& name : names) {
            // Only names under the prefix are players; each owner is asked for separately and
            // asynchronously.
            if (!name.startsWith(m_prefix)) continue;
            QDBusMessage getOwner = QDBusMessage::createMethodCall(
                kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
            getOwner.setArguments({name});
            auto* ownerWatcher =
                new QDBusPendingCallWatcher(m_bus.asyncCall(getOwner, kCallTimeoutMs), this);
            connect(ownerWatcher, &QDBusPendingCallWatcher::finished, this,
                    [this, ownerWatcher, name] {
                        ownerWatcher->deleteLater();
                        const QDBusMessage ownerReply = ownerWatcher->reply();
                        // An error: the player went away in between.
                        if (ownerReply.type() != QDBusMessage::ReplyMessage ||
                            ownerReply.arguments().isEmpty()) {
                            return;
                        }
                        const QString owner =
                            toText(ownerReply.arguments().constFirst()).value_or(QString());
                        // addPlayer ignores a player already added by NameOwnerChanged with the
                        // same owner.
                        if (!owner.isEmpty()) addPlayer(name, owner);
                    });
        }
    });
}

void MprisPlayerSource::onNameOwnerChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3) return;
    const QString name = toText(arguments[0]).value_or(QString());
    if (!name.startsWith(m_prefix)) return;
    const QString oldOwner = toText(arguments[1]).value_or(QString());
    const QString newOwner = toText(arguments[2]).value_or(QString());
    // Removing first and then adding handles a name passing straight from one owner to another.
    if (!oldOwner.isEmpty()) removePlayer(name);
    if (!newOwner.isEmpty()) addPlayer(name, newOwner);
}

void MprisPlayerSource::addPlayer(const QString& busName, const QString& owner) {
    const auto known = std::find_if(m_players.begin(), m_players.end(),
                                    [&](const Player& p) { return p.busName == busName; });
    if (known != m_players.end()) {
        // Otherwise the name has a new owner, and the stale entry is replaced.
        if (known->owner == owner) return;  // listed and announced both
        m_players.erase(known);
    }
    Player player;
    player.busName = busName;
    player.owner = owner;
    // Each appearance gets a new window number, so late replies meant for an earlier appearance
    // under the same bus name are dropped by find().
    player.window = m_nextWindow++;
    player.id = playerIdFromBusName(busName);
    // No position is known yet; anchorTime is set so extrapolation starts from now once GetAll
    // supplies one.
    player.anchorTime = SteadyClock::now();
    m_players.push_back(std::move(player));
    // Registered before reading, so the replies can find the player by bus name and window.
    readAll(m_players.back());
    noteChange();
}

void MprisPlayerSource::removePlayer(const QString& busName) {
    // remove_if moves the matches to the end and returns where they start; begin-to-end there
    // means nothing matched.
    const auto gone = std::remove_if(m_players.begin(), m_players.end(),
                                     [&](const Player& p) { return p.busName == busName; });
    if (gone == m_players.end()) return;
    m_players.erase(gone, m_players.end());
    noteChange();
}

MprisPlayerSource::Player* MprisPlayerSource::find(const QString& busName, std::uint64_t window) {
    for (Player& player : m_players) {
        if (player.busName == busName && player.window == window) return &player;
    }
    return nullptr;
}

void MprisPlayerSource::callPlayer(const Player& player, const QString& interface,
                                   const QString& method, const QVariantList& arguments,
                                   std::function<void(Player&, const QVariant&)> onReply) {
    // Every call goes to the Properties interface; `interface` is sent as the first argument,
    // ahead of the method's own arguments.
    QDBusMessage call =
        QDBusMessage::createMethodCall(player.owner, kObjectPath, kPropertiesInterface, method);
    call.setArguments(QVariantList{interface} + arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, busName = player.busName, window = player.window,
             onReply = std::move(onReply)] {
                watcher->deleteLater();
                const QDBusMessage reply = watcher->reply();
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                    return;
                // The player may have gone, or come back as another, meanwhile.
                if (Player* target = find(busName, window)) {
                    onReply(*target, reply.arguments().constFirst());
                    // Only a reply that was applied can change the summary.
                    noteChange();
                }
            });
}

void MprisPlayerSource::readAll(const Player& player) {
    callPlayer(player, kPlayerInterface, QStringLiteral("GetAll"), {},
               [this](Player& target, const QVariant& value) {
                   // `appearing` is true: GetAll also brings Position, so no separate read is
                   // needed, and the state is stamped even when it equals the default.
                   applyPlayerProperties(target, toMap(value).value_or(QVariantMap()), true);
               });
    callPlayer(player, kRootInterface, QStringLiteral("GetAll"), {},
               [this](Player& target, const QVariant& value) {
                   applyRootProperties(target, toMap(value).value_or(QVariantMap()));
               });
}

void MprisPlayerSource::readProperty(const Player& player, const QString& interface,
                                     const QString& property) {
    callPlayer(player, interface, QStringLiteral("Get"), {property},
               [this, interface, property](Player& target, const QVariant& value) {
                   // Wraps the single value in a one-entry map so the same apply functions serve
                   // Get and GetAll.
                   const QVariantMap properties{{property, value}};
                   if (interface == kRootInterface) {
                       applyRootProperties(target, properties);
                   } else {
                       applyPlayerProperties(target, properties, false);
                   }
               });
}

void MprisPlayerSource::readPosition(const Player& player) {
    readProperty(player, kPlayerInterface, QStringLiteral("Position"));
}

void MprisPlayerSource::onPropertiesChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2) return;
    const QString interface = toText(arguments[0]).value_or(QString());
    if (interface != kPlayerInterface && interface != kRootInterface) return;
    const QVariantMap changed = toMap(arguments[1]).value_or(QVariantMap());
    const QStringList invalidated =
        arguments.size() > 2 ? toStringList(arguments[2]).value_or(QStringList()) : QStringList();

    for (Player& player : m_players) {
        // Signals carry the unique sender, so players are matched by owner.
        if (player.owner != message.service()) continue;
        if (interface == kRootInterface) {
            applyRootProperties(player, changed);
            if (invalidated.contains(QStringLiteral("Identity"))) {
                readProperty(player, kRootInterface, QStringLiteral("Identity"));
            }
            continue;
        }
        applyPlayerProperties(player, changed, false);
        // A player may only say that a value changed; then it is read.
        for (const QString& property : invalidated) {
            if (property == QLatin1String("Metadata") ||
                property == QLatin1String("PlaybackStatus") || property == QLatin1String("Rate")) {
                readProperty(player, kPlayerInterface, property);
            }
        }
    }
    // Called even when no player matched, which is harmless because noteChange compares summaries.
    noteChange();
}

void MprisPlayerSource::onSeeked(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.isEmpty()) return;
    const std::optional<std::int64_t> position = toInteger(arguments[0]);
    if (!position) return;
    for (Player& player : m_players) {
        if (player.owner != message.service()) continue;
        // Negative positions are clamped to zero. No noteChange follows, because the position is
        // not part of the summary.
        player.anchorUs = std::max<std::int64_t>(0, *position);
        player.anchorTime = SteadyClock::now();
    }
}

void MprisPlayerSource::applyRootProperties(Player& player, const QVariantMap& properties) {
    const auto identity = properties.constFind(QStringLiteral("Identity"));
    if (identity == properties.constEnd()) return;
    player.identity =
        trimSpaces(cleanPlayerText(toText(identity.value()).value_or(QString()).toStdString()));
}

void MprisPlayerSource::applyPlayerProperties(Player& player, const QVariantMap& properties,
                                              bool appearing) {
    // One timestamp for the whole update, so every re-anchoring below uses the same instant.
    const SteadyClock::time_point now = SteadyClock::now();
    // Position is not signalled while it runs: it is read again whenever
    // the way it moves changes, and extrapolated in between.
    bool rereadPosition = false;

    const auto rate = properties.constFind(QStringLiteral("Rate"));
    if (rate != properties.constEnd()) {
        if (const std::optional<double> value = toReal(rate.value())) {
            // Re-anchoring first lets time already passed count at the old rate: an anchor of 10 s
            // at rate 1, with 4 s elapsed, becomes 14 s before the new rate takes effect.
            moveAnchorToNow(player, now);
            player.rate = *value;
        }
    }

    const auto status = properties.constFind(QStringLiteral("PlaybackStatus"));
    if (status != properties.constEnd()) {
        const PlaybackState state = toState(status.value());
        if (state != player.state || appearing) {
            // Re-anchoring before the state changes matters because only Playing advances the
            // position: pausing 3 s after playing from 0 leaves the anchor at 3 s.
            moveAnchorToNow(player, now);
            player.state = state;
            // The serial grows on every state change, so among players of equal rank the most
            // recently changed one is current.
            player.stateSerial = ++m_stateSerial;
            rereadPosition = true;
        }
    }

    const auto metadata = properties.constFind(QStringLiteral("Metadata"));
    if (metadata != properties.constEnd()) {
        Track track = readTrack(metadata.value());
        // The first metadata a player sends has no earlier track to compare with, so it keeps the
        // anchor GetAll supplies.
        if (player.hasTrack && track.key != player.trackKey) {
            // A new track starts from its beginning until the player says otherwise.
            player.anchorUs = 0;
            player.anchorTime = now;
            rereadPosition = true;
        }
        player.hasTrack = true;
        player.trackKey = std::move(track.key);
        player.songText = std::move(track.songText);
        player.playingFile = std::move(track.playingFile);
        player.album = std::move(track.album);
        player.lengthUs = track.lengthUs;
    }

    const auto position = properties.constFind(QStringLiteral("Position"));
    if (position != properties.constEnd()) {
        if (const std::optional<std::int64_t> value = toInteger(position.value())) {
            player.anchorUs = std::max<std::int64_t>(0, *value);
            player.anchorTime = now;
            // A position in the same update makes a further read unnecessary.
            rereadPosition = false;
        }
    }

    // At appearance, GetAll already carries Position, so no separate read is made.
    if (rereadPosition && !appearing) readPosition(player);
}

void MprisPlayerSource::moveAnchorToNow(Player& player, SteadyClock::time_point now) {
    player.anchorUs = positionUs(player, now);
    player.anchorTime = now;
}

std::optional<std::int64_t> MprisPlayerSource::positionUs(const Player& player,
                                                          SteadyClock::time_point now) {
    // No position is reported until a player has supplied one.
    if (!player.anchorUs) return std::nullopt;
    std::int64_t position = *player.anchorUs;
    if (player.state == PlaybackState::Playing) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(now - player.anchorTime).count();
        // For example an anchor of 60,000,000 µs and 2.5 s of playing at rate 1 give 62,500,000
        // µs; a length of 61,000,000 µs caps it there.
        position += static_cast<std::int64_t>(static_cast<double>(elapsed) * player.rate);
    }
    if (player.lengthUs) position = std::min(position, *player.lengthUs);
    return std::max<std::int64_t>(0, position);
}

const MprisPlayerSource::Player* MprisPlayerSource::current() const {
    const Player* best = nullptr;
    // With several players at the same rank and serial, the first one in the list stays current;
    // with none, the result is null.
    for (const Player& player : m_players) {
        if (best == nullptr || stateRank(player.state) > stateRank(best->state) ||
            (stateRank(player.state) == stateRank(best->state) &&
             player.stateSerial > best->stateSerial)) {
            best = &player;
        }
    }
    return best;
}

PlayerStatus MprisPlayerSource::query() {
    PlayerStatus status;
    const Player* player = current();
    if (player == nullptr) return status;
    status.window = player->window;
    status.playerId = player->id;
    status.playerName = player->identity.empty() ? player->id : player->identity;
    status.state = player->state;
    // A stopped player reports only who it is, with no song, file, length or position.
    if (player->state == PlaybackState::Stopped) return status;
    status.songText = player->songText;
    status.playingFile = player->playingFile;
    status.album = player->album;
    // Rounds to the nearest second: 185,600,000 µs gives (185,600,000 + 500,000) / 1,000,000 =
    // 186.
    if (player->lengthUs) status.lengthSeconds = (*player->lengthUs + 500000) / 1000000;
    if (const std::optional<std::int64_t> position = positionUs(*player, SteadyClock::now())) {
        // Truncates to milliseconds.
        status.positionMs = *position / 1000;
    }
    return status;
}

MprisPlayerSource::Summary MprisPlayerSource::summary() const {
    Summary result;
    if (const Player* player = current()) {
        result.window = player->window;
        result.id = player->id;
        result.name = player->identity;
        result.state = player->state;
        // Position is left out of the summary, so a playing song does not trigger a notice on
        // every read.
        if (player->state != PlaybackState::Stopped) result.songText = player->songText;
    }
    return result;
}

void MprisPlayerSource::noteChange() {
    Summary now = summary();
    // Only a change in the summary produces a notice; property updates that leave it equal are
    // silent.
    if (now == m_notified) return;
    m_notified = std::move(now);
    // The zero-interval single-shot timer turns several changes within one pass of the event loop
    // into one handler call.
    m_wake.start();
}

}  // namespace cb

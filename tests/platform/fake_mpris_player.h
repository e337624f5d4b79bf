#pragma once
// A media player on the session bus for the tests. It answers the MPRIS
// properties it is given, of whatever D-Bus type they are, and signals their
// changes as a real player does. Each fake has a connection of its own, so it
// has its own unique name and leaves the bus as a closing player would.

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVariantMap>

namespace cb::test {

inline const QString kFakePlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kFakeRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString kFakePlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

class FakeMprisPlayer final : public QDBusVirtualObject {
public:
    // Appears as org.mpris.MediaPlayer2.<name>.
    FakeMprisPlayer(const QString& name, const QVariantMap& playerProperties,
                    const QString& identity = QStringLiteral("Fake Player"))
        : m_connectionName(QStringLiteral("cantabox-fake-") + name),
          m_busName(QStringLiteral("org.mpris.MediaPlayer2.") + name),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)),
          m_player(playerProperties),
          m_root{{QStringLiteral("Identity"), identity},
                 {QStringLiteral("CanQuit"), false},
                 {QStringLiteral("CanRaise"), false},
                 {QStringLiteral("HasTrackList"), false}} {
        m_bus.registerVirtualObject(kFakePlayerPath, this);
        m_onBus = m_bus.registerService(m_busName);
    }
    ~FakeMprisPlayer() override { vanish(); }
    FakeMprisPlayer(const FakeMprisPlayer&) = delete;
    FakeMprisPlayer& operator=(const FakeMprisPlayer&) = delete;

    bool isOnBus() const { return m_onBus; }
    const QString& busName() const { return m_busName; }

    static QVariantMap song(const QString& artist, const QString& title) {
        QVariantMap metadata{{QStringLiteral("xesam:title"), title},
                             {QStringLiteral("mpris:trackid"),
                              QVariant::fromValue(QDBusObjectPath(QStringLiteral("/track/") +
                                                                  QString::number(qHash(title))))}};
        if (!artist.isEmpty()) metadata[QStringLiteral("xesam:artist")] = QStringList{artist};
        return metadata;
    }
    static QVariantMap playing(const QVariantMap& metadata) {
        return {{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
                {QStringLiteral("Metadata"), metadata},
                {QStringLiteral("Rate"), 1.0},
                {QStringLiteral("Position"), qlonglong(0)}};
    }

    // Changes player properties and signals them in one PropertiesChanged.
    void change(const QVariantMap& properties) {
        setQuietly(properties);
        QDBusMessage signal = QDBusMessage::createSignal(
            kFakePlayerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        signal << kFakePlayerInterface << properties << QStringList();
        m_bus.send(signal);
    }
    // Changes properties without a signal, as players do with Position.
    void setQuietly(const QVariantMap& properties) {
        QMutexLocker lock(&m_mutex);
        m_player.insert(properties);
    }
    // Only tells that a value changed; the listener has to read it.
    void invalidate(const QVariantMap& properties) {
        setQuietly(properties);
        QDBusMessage signal = QDBusMessage::createSignal(
            kFakePlayerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        signal << kFakePlayerInterface << QVariantMap() << QStringList(properties.keys());
        m_bus.send(signal);
    }
    void seek(qlonglong positionUs) {
        setQuietly({{QStringLiteral("Position"), positionUs}});
        QDBusMessage signal = QDBusMessage::createSignal(kFakePlayerPath, kFakePlayerInterface,
                                                         QStringLiteral("Seeked"));
        signal << positionUs;
        m_bus.send(signal);
    }
    // A hung player: calls get no answer.
    void setAnswering(bool answering) { m_answering.storeRelaxed(answering ? 1 : 0); }
    // Leaves the bus, as a closing player does.
    void vanish() {
        if (!m_onBus) return;
        m_onBus = false;
        m_bus.unregisterObject(kFakePlayerPath);
        // The connection closes only when its last handle is gone.
        m_bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    QString introspect(const QString&) const override { return {}; }

    // Called by QtDBus, possibly on its own thread: hence the lock.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties")) return false;
        if (!m_answering.loadRelaxed()) return true;
        const QVariantList arguments = message.arguments();
        const QString interface = arguments.value(0).toString();
        QMutexLocker lock(&m_mutex);
        const QVariantMap* properties = interface == kFakePlayerInterface ? &m_player
                                        : interface == kFakeRootInterface ? &m_root
                                                                          : nullptr;
        if (message.member() == QLatin1String("GetAll") && properties != nullptr) {
            connection.send(message.createReply(QVariant::fromValue(*properties)));
            return true;
        }
        const QString property = arguments.value(1).toString();
        if (message.member() == QLatin1String("Get") && properties != nullptr &&
            properties->contains(property)) {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(properties->value(property)))));
            return true;
        }
        connection.send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                     QStringLiteral("No such property")));
        return true;
    }

private:
    QString m_connectionName;
    QString m_busName;
    QDBusConnection m_bus;
    bool m_onBus = false;
    QMutex m_mutex;
    QVariantMap m_player;
    QVariantMap m_root;
    QAtomicInteger<int> m_answering{1};
};

}  // namespace cb::test

#pragma once
// The automation interface on a desktop bus: the application object under
// the well-known name, one request object per client request (gone when
// that client leaves the bus), the notices to the client that asked last
// and the signals for everyone. The objects' adaptors are generated from
// the interfaces' XML in data/dbus.

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <map>

#include "platform/automation_bus.h"

namespace cb {

class DBusApplication;
class DBusLyricsRequest;

inline constexpr const char* kAutomationService = "org.cantabox.Cantabox";
inline constexpr const char* kApplicationPath = "/org/cantabox/Cantabox";
inline constexpr const char* kApplicationInterface = "org.cantabox.Cantabox.Application";
inline constexpr const char* kRequestInterface = "org.cantabox.Cantabox.LyricsRequest";

class DBusAutomationBus final : public QObject, public AutomationBus {
    Q_OBJECT
public:
    explicit DBusAutomationBus(QDBusConnection connection, QObject* parent = nullptr);
    ~DBusAutomationBus() override;
    DBusAutomationBus(const DBusAutomationBus&) = delete;
    DBusAutomationBus& operator=(const DBusAutomationBus&) = delete;

    // The path of a request object.
    static QString requestPath(RequestId request);

    // AutomationBus
    bool publish(AutomationCalls& calls) override;
    void withdraw() override;
    void sendLyricsStatus(const std::string& client, RequestId request, int status) override;
    void sendLyricsReceived(const std::string& client, RequestId request, const std::string& text,
                            bool trustedSource) override;
    void sendLineChanged(const std::string& text, int index) override;
    void sendLyricsChanged(const std::string& artist, const std::string& song,
                           const std::string& text, const std::string& source) override;

    // For the application object: a request object for `client`, by its
    // path; "" when the client may have no more.
    QString createRequest(const QString& client);
    // Null once withdrawn.
    AutomationCalls* calls() const { return m_calls; }

private Q_SLOTS:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void removeRequest(RequestId request);

    QDBusConnection m_connection;
    AutomationCalls* m_calls = nullptr;
    DBusApplication* m_application = nullptr;
    bool m_ownsName = false;
    std::map<RequestId, DBusLyricsRequest*> m_requests;
    QSet<QString> m_clients;  // unique names holding request objects
};

}  // namespace cb

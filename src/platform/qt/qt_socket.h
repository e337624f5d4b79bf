#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include "platform/socket.h"

namespace cb {

// Socket over QTcpSocket, or QSslSocket for TLS. Each connection gets its own
// Qt socket so that no event of a dropped connection can reach the listener.
class QtSocket final : public QObject, public Socket {
    Q_OBJECT
public:
    explicit QtSocket(QObject* parent = nullptr);
    ~QtSocket() override;

    void setListener(SocketListener* listener) override { m_listener = listener; }
    void connect(const std::string& host, std::uint16_t port, bool tls) override;
    void startTls(const std::string& host) override;
    void send(std::string_view bytes) override;
    void close() override;

private:
    void onConnected(QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);
    void onError(QTcpSocket* socket, QAbstractSocket::SocketError error);
    void drop();

    SocketListener* m_listener = nullptr;
    QPointer<QTcpSocket> m_socket;
    // Counts dropped connections, so a deferred event can tell it is stale.
    quint64 m_generation = 0;
    // The plain connection became a TLS one: connected() is not the end.
    bool m_encrypting = false;
};

}  // namespace cb

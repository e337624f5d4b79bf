/*
 * Runs one connection at a time over a fresh Qt socket and passes its signals on to the listener.
 * Each handler ignores a socket that is no longer m_socket, and deferred errors carry the
 * generation they were queued under, so a dropped connection's events never reach the listener.
 * TLS is either asked for in connect() or started later on a live plain socket with startTls().
 */
#include "platform/qt/qt_socket.h"

#include <QSslSocket>
#include <QTimer>

namespace cb {

QtSocket::QtSocket(QObject* parent) : QObject(parent) {}

QtSocket::~QtSocket() { drop(); }

void QtSocket::drop() {
    // Bumped even when there is no socket, so a queued TLS error from an earlier connect() is
    // discarded.
    ++m_generation;
    if (!m_socket) return;
    QTcpSocket* old = m_socket;
    m_socket = nullptr;
    // Disconnect first: abort() emits disconnected() on the spot.
    old->disconnect(this);
    old->abort();
    // deleteLater rather than delete, because drop() runs inside the socket's own signal handlers.
    old->deleteLater();
}

void QtSocket::connect(const std::string& host, std::uint16_t port, bool tls) {
    drop();
    m_encrypting = tls;
    QTcpSocket* socket = nullptr;
    // Without SSL support no socket is made, and the error arrives later unless a newer connect()
    // or close() comes first.
    if (tls && !QSslSocket::supportsSsl()) {
        // Reported from the event loop, as every other event.
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (m_generation == generation && m_listener) {
                m_listener->onError(static_cast<int>(QAbstractSocket::SslInternalError),
                                    "TLS is not available");
            }
        });
        return;
    }
    // A plain connection may become a TLS one later (a proxy's tunnel).
    socket = QSslSocket::supportsSsl() ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    QObject::connect(socket, &QTcpSocket::connected, this, [this, socket] {
        // A TLS connection counts as made once encrypted.
        if (!m_encrypting) onConnected(socket);
    });
    // Only a QSslSocket emits encrypted(), and it ends connecting for TLS, whether TLS was asked
    // for up front or by startTls().
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        QObject::connect(ssl, &QSslSocket::encrypted, this,
                         [this, socket] { onConnected(socket); });
    }
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, this,
                     [this, socket] { onDisconnected(socket); });
    QObject::connect(
        socket, &QTcpSocket::errorOccurred, this,
        [this, socket](QAbstractSocket::SocketError error) { onError(socket, error); });

    QString name = QString::fromStdString(host);
    auto* ssl = qobject_cast<QSslSocket*>(socket);
    // With tls and a QSslSocket the handshake starts during connect; otherwise the line stays
    // plain until startTls().
    if (tls && ssl) {
        ssl->connectToHostEncrypted(name, port);
    } else {
        socket->connectToHost(name, port);
    }
}

void QtSocket::startTls(const std::string& host) {
    auto* ssl = qobject_cast<QSslSocket*>(m_socket.data());
    // Refused unless the current socket is a QSslSocket that is connected and not yet encrypted;
    // the error is deferred like the one in connect().
    if (!ssl || ssl->state() != QAbstractSocket::ConnectedState || ssl->isEncrypted()) {
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (m_generation == generation && m_listener) {
                m_listener->onError(static_cast<int>(QAbstractSocket::SslInternalError),
                                    "TLS is not available");
            }
        });
        return;
    }
    m_encrypting = true;
    // The certificate must name the site, not the proxy the line goes through.
    ssl->setPeerVerifyName(QString::fromStdString(host));
    ssl->startClientEncryption();
}

void QtSocket::send(std::string_view bytes) {
    // Bytes sent before connected(), or after a drop, are discarded.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) return;
    m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QtSocket::close() { drop(); }

void QtSocket::onConnected(QTcpSocket* socket) {
    if (socket != m_socket || !m_listener) return;
    m_listener->onConnected();
}

void QtSocket::onReadyRead(QTcpSocket* socket) {
    if (socket != m_socket) return;
    QByteArray bytes = socket->readAll();
    if (bytes.isEmpty() || !m_listener) return;
    m_listener->onDataArrived(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void QtSocket::onDisconnected(QTcpSocket* socket) {
    if (socket != m_socket) return;
    // Bytes that came with the close are delivered before it.
    onReadyRead(socket);
    // The listener may have called close() or connect() while handling the data; then this socket
    // is stale and gets no onClosed().
    if (socket != m_socket) return;
    drop();
    if (m_listener) m_listener->onClosed();
}

void QtSocket::onError(QTcpSocket* socket, QAbstractSocket::SocketError error) {
    if (socket != m_socket) return;
    // A server closing the line is the normal end of a response: disconnected() follows.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    // Read before drop(), which aborts the socket and schedules its deletion.
    QString description = socket->errorString();
    drop();
    if (m_listener) m_listener->onError(static_cast<int>(error), description.toStdString());
}

}  // namespace cb

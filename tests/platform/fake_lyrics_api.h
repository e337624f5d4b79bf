#pragma once
// An LRCLIB-compatible lyrics API on loopback, for tests and benchmarks of the
// real HTTP client: records by request path, 404s, slow answers, bodies of any
// size, and the publish with its proof of work, checked with Qt's own SHA-256.

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

namespace cb::test {

class FakeLyricsApi {
public:
    struct Answer {
        QByteArray status = "200 OK";
        QByteArray body;
    };
    // Answers by the request's path and query ("/api/get?artist_name=..."); a
    // path not listed gets the API's 404.
    QHash<QByteArray, Answer> answers;
    // Every answer waits this long, as a distant server's would.
    int latencyMs = 0;
    // The challenge handed out, and the publishes that passed its check.
    QByteArray prefix = "fake-prefix-0001";
    QByteArray target = "0fff" + QByteArray(60, 'f');
    QList<QByteArray> published;
    int refusedPublishes = 0;
    QList<QByteArray> requested;  // paths with their query, in order
    // When the last answer was handed to the connection.
    std::chrono::steady_clock::time_point lastAnswerSent;
    QHash<QByteArray, QByteArray> userAgents;  // by path

    static QByteArray notFound() {
        return R"({"code":404,"name":"TrackNotFound","message":"Failed to find specified track"})";
    }

    FakeLyricsApi() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                QObject::connect(client, &QTcpSocket::readyRead, client,
                                 [this, client] { read(client); });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

private:
    static QByteArray header(const QByteArray& head, const QByteArray& name) {
        for (const QByteArray& line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

    void read(QTcpSocket* client) {
        QByteArray& buffer = m_buffers[client];
        buffer += client->readAll();
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) return;
        const QByteArray head = buffer.left(headEnd);
        const int length = header(head, "Content-Length").toInt();
        if (buffer.size() < headEnd + 4 + length) return;
        const QByteArray body = buffer.mid(headEnd + 4, length);
        m_buffers.remove(client);
        const QByteArray path = head.split(' ').value(1);
        requested << path;
        userAgents[path.left(path.indexOf('?'))] = header(head, "User-Agent");
        Answer answer = route(head, path, body);
        const QByteArray response =
            "HTTP/1.1 " + answer.status + "\r\nContent-Type: application/json\r\nContent-Length: " +
            QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        QTimer::singleShot(latencyMs, client, [this, client, response] {
            lastAnswerSent = std::chrono::steady_clock::now();
            client->write(response);
            client->disconnectFromHost();
        });
    }

    Answer route(const QByteArray& head, const QByteArray& path, const QByteArray& body) {
        if (path == "/api/request-challenge")
            return {"200 OK", R"({"prefix":")" + prefix + R"(","target":")" + target + "\"}"};
        if (path == "/api/publish") {
            // The token is "prefix:nonce"; SHA-256 of prefix + nonce must not exceed the target.
            const QByteArray token = header(head, "X-Publish-Token");
            const int colon = token.indexOf(':');
            const QByteArray hashed = token.left(colon) + token.mid(colon + 1);
            const QByteArray digest = QCryptographicHash::hash(hashed, QCryptographicHash::Sha256);
            if (colon < 0 || token.left(colon) != prefix || digest > QByteArray::fromHex(target)) {
                ++refusedPublishes;
                return {"400 Bad Request",
                        R"({"code":400,"name":"IncorrectPublishTokenError","message":"wrong"})"};
            }
            published << body;
            return {"201 Created", ""};
        }
        const auto found = answers.constFind(path);
        if (found != answers.constEnd()) return *found;
        return {"404 Not Found", notFound()};
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

}  // namespace cb::test

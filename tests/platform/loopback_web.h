#pragma once
// A small web on loopback for tests of the real program: one server plays the
// proxy in front of a search engine and lyrics sites under the reserved
// ".test" domain, so no name is ever resolved.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace cb::test {

inline QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(CANTABOX_TEST_DATA_DIR "/loopback_web/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plays the search engine and the lyrics sites for requests in proxy form.
class LoopbackWeb {
public:
    LoopbackWeb() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                QObject::connect(client, &QTcpSocket::readyRead, client,
                                 [this, client] { answer(client); });
                QObject::connect(client, &QTcpSocket::disconnected, client, [this, client] {
                    m_tunnels.remove(client);
                    m_buffers.remove(client);
                    client->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> requested;
    // Whole first lines of the requests ("GET http://... HTTP/1.1", "CONNECT host:443 HTTP/1.1").
    QList<QByteArray> requestLines;
    struct Page {
        QByteArray status = "200 OK";
        QByteArray headers = "Content-Type: text/html\r\n";
        QByteArray body;
    };
    // Pages by their full address; the search result page lists `candidates`.
    QHash<QByteArray, Page> pages;
    QList<QByteArray> candidates;
    // Results by the query's words joined with "+"; they win over `candidates`.
    QHash<QByteArray, QList<QByteArray>> results;
    // Answers to addresses starting with a key wait this many milliseconds.
    QHash<QByteArray, int> delays;

private:
    void answer(QTcpSocket* client) {
        QByteArray& buffer = m_buffers[client];
        buffer += client->readAll();
        if (m_tunnels.contains(client)) {
            // The program's TLS greeting: this proxy opens no real tunnel.
            client->disconnectFromHost();
            return;
        }
        if (!buffer.contains("\r\n\r\n")) return;
        requestLines << buffer.left(buffer.indexOf("\r\n"));
        const QByteArray target = buffer.split(' ').value(1);
        const bool connect = buffer.startsWith("CONNECT ");
        buffer.clear();
        requested << target;
        if (connect) {
            m_tunnels.insert(client);
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            return;
        }
        Page page;
        if (target.startsWith("http://search.test/pda/search")) {
            page.body = candidates.isEmpty() ? fixture("results.html") : resultPage(candidates);
            for (auto it = results.cbegin(); it != results.cend(); ++it) {
                const QByteArray first = QByteArray("%3A").append(it.key()).append('+');
                const QByteArray fallback = QByteArray("q=").append(it.key()).append('+');
                if (target.contains(first) || target.contains(fallback))
                    page.body = resultPage(it.value());
            }
        } else if (pages.contains(target)) {
            page = pages.value(target);
        } else if (target == "http://www.lyricsvault.test/some-artist/some-song.html") {
            page.body = fixture("lyrics_page.html");
        } else {
            page.status = "404 Not Found";
            page.body = "<html><body>page not found</body></html>";
        }
        int delay = 0;
        for (auto it = delays.cbegin(); it != delays.cend(); ++it)
            if (target.startsWith(it.key())) delay = it.value();
        if (delay > 0) {
            QPointer<QTcpSocket> later(client);
            QTimer::singleShot(delay, client, [later, page] {
                if (later) send(later, page);
            });
            return;
        }
        send(client, page);
    }

    static void send(QTcpSocket* client, const Page& page) {
        const QByteArray& status = page.status;
        const QByteArray& body = page.body;
        client->write("HTTP/1.1 " + status + "\r\n" + page.headers + "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        client->disconnectFromHost();
    }

    static QByteArray resultPage(const QList<QByteArray>& candidates) {
        // The engine's pages begin with a document type naming the standards body.
        QByteArray page =
            "<!DOCTYPE html PUBLIC \"-//WAP//DTD XHTML Mobile 1.0//EN\" "
            "\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">"
            "<html><body><p>Results 1 - " +
            QByteArray::number(candidates.size()) + " of about " +
            QByteArray::number(candidates.size()) + ". </p>";
        for (int i = 0; i < candidates.size(); ++i)
            page += "<p><b>" + QByteArray::number(i + 1) +
                    "</b><a href=\"/pda/url?sa=U&amp;start=" + QByteArray::number(i + 1) +
                    "&amp;q=" + candidates[i] + "&amp;e=4" + QByteArray::number(i) +
                    "\" target=nw>Some Song Lyrics</a></p>";
        return page + "</body></html>";
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QSet<QTcpSocket*> m_tunnels;
};

}  // namespace cb::test

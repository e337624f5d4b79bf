// The whole road of an uncached song over a small web on loopback: a proxy
// in this test answers for a search engine and lyrics sites under the reserved
// ".test" domain, so no name is ever resolved, and the real program runs
// `--lookup` against it.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "../app/temp_folder.h"
#include "app/files.h"
#include "qt_wait.h"

namespace cb {
namespace {

QByteArray fixture(const char* name) {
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
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] { answer(client); });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> requested;

private:
    void answer(QTcpSocket* client) {
        QByteArray& buffer = m_buffers[client];
        buffer += client->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QByteArray target = buffer.split(' ').value(1);
        buffer.clear();
        requested << target;
        QByteArray body;
        QByteArray status = "200 OK";
        if (target.startsWith("http://search.test/pda/search")) {
            body = fixture("results.html");
        } else if (target == "http://www.lyricsvault.test/some-artist/some-song.html") {
            body = fixture("lyrics_page.html");
        } else {
            status = "404 Not Found";
            body = "<html><body>page not found</body></html>";
        }
        client->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        client->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

TEST(LoopbackWeb, LookupFindsTheSongOnTheLoopbackWebAndCachesIt) {
    LoopbackWeb web;
    ASSERT_NE(web.port(), 0);
    test::TempFolder home;
    home.write("settings.txt", "[UseProxy] 1\r\n[ProxyServer] 127.0.0.1\r\n[ProxyPort] " +
                                   std::to_string(web.port()) +
                                   "\r\n[SearchEngine] http://search.test/\r\n[ServiceRoot] http://service.test/\r\n");
    home.write("filterstest.txt", "lyricsvault.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#\r\n");

    QProcess lookup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
    lookup.setProcessEnvironment(environment);
    lookup.start(QStringLiteral(CANTABOX_EXECUTABLE),
                 {QStringLiteral("--lookup"), QStringLiteral("Some Artist - Some Song"), QStringLiteral("--verbose")});
    ASSERT_TRUE(lookup.waitForStarted(5000));
    // The event loop must run meanwhile: this process is the web.
    ASSERT_SOON(lookup.state() == QProcess::NotRunning, 60000);
    const QByteArray out = lookup.readAllStandardOutput();
    const QByteArray err = lookup.readAllStandardError();
    EXPECT_EQ(lookup.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith("First line of the song\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Fourth and last line")) << out.toStdString();
    EXPECT_FALSE(out.contains("Submitted by a visitor")) << out.toStdString();  // cut by the site filter
    EXPECT_FALSE(out.contains("Downloaded from")) << out.toStdString();
    EXPECT_TRUE(err.contains("download: http://www.lyricsvault.test/some-artist/some-song.html"))
        << err.toStdString();

    // The second lookup is answered from the cache without the web.
    const int before = static_cast<int>(web.requested.size());
    QProcess again;
    again.setProcessEnvironment(environment);
    again.start(QStringLiteral(CANTABOX_EXECUTABLE), {QStringLiteral("--lookup"), QStringLiteral("Some Artist - Some Song")});
    ASSERT_TRUE(again.waitForStarted(5000));
    ASSERT_SOON(again.state() == QProcess::NotRunning, 30000);
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(again.readAllStandardOutput().startsWith("First line of the song\n"));
    EXPECT_EQ(web.requested.size(), before);
}

TEST(LoopbackWeb, LookupOfAnUnknownSongEndsWithNotFound) {
    LoopbackWeb web;
    test::TempFolder home;
    home.write("settings.txt", "[UseProxy] 1\r\n[ProxyServer] 127.0.0.1\r\n[ProxyPort] " +
                                   std::to_string(web.port()) +
                                   "\r\n[SearchEngine] http://nothing.test/\r\n[ServiceRoot] http://service.test/\r\n");
    QProcess lookup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
    lookup.setProcessEnvironment(environment);
    lookup.start(QStringLiteral(CANTABOX_EXECUTABLE), {QStringLiteral("--lookup"), QStringLiteral("Nobody - Nothing")});
    ASSERT_TRUE(lookup.waitForStarted(5000));
    ASSERT_SOON(lookup.state() == QProcess::NotRunning, 60000);
    EXPECT_EQ(lookup.exitCode(), 1) << lookup.readAllStandardError().toStdString();
    EXPECT_TRUE(lookup.readAllStandardOutput().isEmpty());
}

TEST(LoopbackWeb, LookupWithoutTitleIsAUsageError) {
    QProcess lookup;
    lookup.start(QStringLiteral(CANTABOX_EXECUTABLE), {QStringLiteral("--lookup")});
    ASSERT_TRUE(lookup.waitForFinished(5000));
    EXPECT_EQ(lookup.exitCode(), 2);
}

}  // namespace
}  // namespace cb

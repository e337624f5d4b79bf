// The whole road of an uncached song over a small web on loopback: a proxy
// in this test answers for a search engine and lyrics sites under the reserved
// ".test" domain, so no name is ever resolved, and the real program runs
// `--lookup` against it.

#include <functional>

#include <QByteArray>
#include <QHash>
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
    struct Page {
        QByteArray status = "200 OK";
        QByteArray headers = "Content-Type: text/html\r\n";
        QByteArray body;
    };
    // Pages by their full address; the search result page lists `candidates`.
    QHash<QByteArray, Page> pages;
    QList<QByteArray> candidates;

private:
    void answer(QTcpSocket* client) {
        QByteArray& buffer = m_buffers[client];
        buffer += client->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QByteArray target = buffer.split(' ').value(1);
        buffer.clear();
        requested << target;
        Page page;
        if (target.startsWith("http://search.test/pda/search")) {
            page.body = candidates.isEmpty() ? fixture("results.html") : resultPage();
        } else if (pages.contains(target)) {
            page = pages.value(target);
        } else if (target == "http://www.lyricsvault.test/some-artist/some-song.html") {
            page.body = fixture("lyrics_page.html");
        } else {
            page.status = "404 Not Found";
            page.body = "<html><body>page not found</body></html>";
        }
        const QByteArray& status = page.status;
        const QByteArray& body = page.body;
        client->write("HTTP/1.1 " + status + "\r\n" + page.headers + "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        client->disconnectFromHost();
    }

    QByteArray resultPage() const {
        // The engine's pages begin with a document type naming the standards body.
        QByteArray page = "<!DOCTYPE html PUBLIC \"-//WAP//DTD XHTML Mobile 1.0//EN\" "
                          "\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">"
                          "<html><body><p>Results 1 - " + QByteArray::number(candidates.size()) + " of about " +
                          QByteArray::number(candidates.size()) + ". </p>";
        for (int i = 0; i < candidates.size(); ++i)
            page += "<p><b>" + QByteArray::number(i + 1) + "</b><a href=\"/pda/url?sa=U&amp;start=" +
                    QByteArray::number(i + 1) + "&amp;q=" + candidates[i] + "&amp;e=4" + QByteArray::number(i) +
                    "\" target=nw>Some Song Lyrics</a></p>";
        return page + "</body></html>";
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

struct WebCase {
    const char* name;
    const char* filters;  // filterstest.txt
    std::function<void(LoopbackWeb&)> serve;
    const char* expectedStart;
};

class LoopbackWebCases : public testing::TestWithParam<WebCase> {};

// Each case ends with the right lyrics found behind one obstacle of the web.
TEST_P(LoopbackWebCases, LookupGetsPastIt) {
    const WebCase& c = GetParam();
    LoopbackWeb web;
    c.serve(web);
    test::TempFolder home;
    home.write("settings.txt", "[UseProxy] 1\r\n[ProxyServer] 127.0.0.1\r\n[ProxyPort] " +
                                   std::to_string(web.port()) +
                                   "\r\n[SearchEngine] http://search.test/\r\n[ServiceRoot] http://service.test/\r\n");
    home.write("filterstest.txt", c.filters);
    QProcess lookup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
    lookup.setProcessEnvironment(environment);
    lookup.start(QStringLiteral(CANTABOX_EXECUTABLE),
                 {QStringLiteral("--lookup"), QStringLiteral("Some Artist - Some Song"), QStringLiteral("--verbose")});
    ASSERT_TRUE(lookup.waitForStarted(5000));
    ASSERT_SOON(lookup.state() == QProcess::NotRunning, 60000);
    const QByteArray out = lookup.readAllStandardOutput();
    const QByteArray err = lookup.readAllStandardError();
    EXPECT_EQ(lookup.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(c.expectedStart)) << out.toStdString() << "\n" << err.toStdString();
}

const char* const kVaultFilter = "lyricsvault.test#$#<div id=\"lyrics\">#$#</div>#$#";

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackWebCases,
    testing::Values(
        WebCase{"notFoundPageFirst",
                "notfound.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#"
                "lyricsvault.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#",
                [](LoopbackWeb& web) {
                    web.candidates = {"http://www.notfound.test/some-song.html",
                                      "http://www.lyricsvault.test/some-artist/some-song.html",
                                      "http://www.spare.test/x.html"};
                    web.pages["http://www.notfound.test/some-song.html"].body =
                        "<html><body><div id=\"lyrics\">Sorry, page not found on this site at all</div></body></html>";
                },
                "First line of the song\n"},
        WebCase{"redirectToTheLyrics", "movedlyrics.test#$#<div id=\"lyrics\">#$#</div>#$#",
                [](LoopbackWeb& web) {
                    web.candidates = {"http://www.movedlyrics.test/old.html", "http://www.spare.test/x.html"};
                    LoopbackWeb::Page moved;
                    moved.status = "302 Found";
                    moved.headers = "Location: /new/some-song.html\r\n";
                    moved.body = "moved";
                    web.pages["http://www.movedlyrics.test/old.html"] = moved;
                    web.pages["http://www.movedlyrics.test/new/some-song.html"].body = fixture("lyrics_page.html");
                },
                "First line of the song\n"},
        WebCase{"windows1251DeclaredByMeta", "cyrlyrics.test#$#<div id=\"lyrics\">#$#</div>#$#",
                [](LoopbackWeb& web) {
                    web.candidates = {"http://www.cyrlyrics.test/song.html", "http://www.spare.test/x.html"};
                    LoopbackWeb::Page page;
                    page.headers = "Content-Type: text/html\r\n";
                    page.body = fixture("cp1251_page.html");
                    web.pages["http://www.cyrlyrics.test/song.html"] = page;
                },
                "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        WebCase{"indexPageListsTheSong", kVaultFilter,
                [](LoopbackWeb& web) {
                    web.candidates = {"http://www.songindex.test/artist.html", "http://www.spare.test/x.html"};
                    web.pages["http://www.songindex.test/artist.html"].body = fixture("index_page.html");
                    web.pages["http://www.songindex.test/lyrics/some-song.html"].body = fixture("lyrics_plain.html");
                },
                "First line of the song\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LoopbackWeb, LookupWithoutTitleIsAUsageError) {
    QProcess lookup;
    lookup.start(QStringLiteral(CANTABOX_EXECUTABLE), {QStringLiteral("--lookup")});
    ASSERT_TRUE(lookup.waitForFinished(5000));
    EXPECT_EQ(lookup.exitCode(), 2);
}

}  // namespace
}  // namespace cb

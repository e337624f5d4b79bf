// The whole road of an uncached song over a small web on loopback: a proxy
// in this test answers for a search engine and lyrics sites under the reserved
// ".test" domain, so no name is ever resolved, and the real program runs
// `--lookup` against it.

#include <functional>

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include "base/files.h"
#include "platform/compress.h"
#include "platform/loopback_web.h"
#include "qt_wait.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::fixture;
using test::LoopbackWeb;

// One line of filterstest.txt for the vault site, its fields split by "#$#": the site's domain,
// then the markers around its lyrics div; callers append further fields where a full line needs
// them.
const char* const kVaultFilter = "lyricsvault.test#$#<div id=\"lyrics\">#$#</div>#$#";

// A program folder whose settings send everything through the loopback web.
void pointAt(const LoopbackWeb& web, const test::TempFolder& home, const std::string& filters,
             const std::string& engine = "http://search.test/") {
    home.write("settings.txt",
               "[UseProxy] 1\r\n[ProxyServer] 127.0.0.1\r\n[ProxyPort] " +
                   std::to_string(web.port()) + "\r\n[SearchEngine] " + engine +
                   "\r\n[ServiceRoot] http://service.test/\r\n[UseLyricsApi] 0\r\n");
    // An empty string leaves the folder without filterstest.txt, which the unknown-song test
    // relies on.
    if (!filters.empty()) home.write("filterstest.txt", filters);
}

// Outcome of one run; exitCode stays -1 when the program did not start within 5 s or was still
// running after 60 s, and out and err hold all it printed.
struct LookupRun {
    int exitCode = -1;
    QByteArray out, err;
};

// The real program's lookup of `title`; the event loop runs meanwhile, since
// this process is the web.
LookupRun lookUp(const test::TempFolder& home,
                 const QString& title = QStringLiteral("Some Artist - Some Song")) {
    QProcess lookup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CANTABOX_HOME makes the program use the temporary folder, so its settings come from pointAt
    // and its cache starts empty for each test.
    environment.insert(QStringLiteral("CANTABOX_HOME"), QString::fromStdString(home.path()));
    lookup.setProcessEnvironment(environment);
    lookup.start(QStringLiteral(CANTABOX_EXECUTABLE),
                 {QStringLiteral("--lookup"), title, QStringLiteral("--verbose")});
    LookupRun run;
    if (!lookup.waitForStarted(5000)) return run;
    (void)QTest::qWaitFor([&] { return lookup.state() == QProcess::NotRunning; }, 60000);
    run.exitCode = lookup.state() == QProcess::NotRunning ? lookup.exitCode() : -1;
    run.out = lookup.readAllStandardOutput();
    run.err = lookup.readAllStandardError();
    return run;
}

// The search page comes from the results fixture and the vault page from the lyrics fixture; the
// vault's filter keeps only the lyrics block, so the text around it is absent from the output.
TEST(LoopbackWeb, LookupFindsTheSongOnTheLoopbackWebAndCachesIt) {
    LoopbackWeb web;
    ASSERT_NE(web.port(), 0);
    test::TempFolder home;
    pointAt(web, home, std::string(kVaultFilter) + "x#$#x#$#x#$#\r\n");
    const LookupRun run = lookUp(home);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("First line of the song\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Fourth and last line")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("Submitted by a visitor"))
        << run.out.toStdString();  // cut by the site filter
    EXPECT_FALSE(run.out.contains("Downloaded from")) << run.out.toStdString();
    EXPECT_TRUE(
        run.err.contains("download: http://www.lyricsvault.test/some-artist/some-song.html"))
        << run.err.toStdString();

    // The second lookup is answered from the cache without the web.
    const int before = static_cast<int>(web.requested.size());
    // Any request from this second run would grow requested beyond the count taken before it.
    const LookupRun again = lookUp(home);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.startsWith("First line of the song\n"));
    EXPECT_EQ(web.requested.size(), before);
}

TEST(LoopbackWeb, LookupOfAnUnknownSongEndsWithNotFound) {
    LoopbackWeb web;
    test::TempFolder home;
    pointAt(web, home, "", "http://nothing.test/");
    const LookupRun run = lookUp(home, QStringLiteral("Nobody - Nothing"));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// One obstacle: the lines for filterstest.txt, a setup that puts candidates and pages on the web,
// and the text the printed lyrics must start with.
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
    // The setup runs before the program starts, so every page is in place before the first
    // request.
    c.serve(web);
    test::TempFolder home;
    pointAt(web, home, c.filters);
    const LookupRun run = lookUp(home);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(c.expectedStart)) << run.out.toStdString() << "\n"
                                                     << run.err.toStdString();
}

// Every case ends with a spare.test candidate that has no page and gets the 404; each row's name
// becomes its test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackWebCases,
    testing::Values(
        WebCase{"notFoundPageFirst",
                "notfound.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#"
                "lyricsvault.test#$#<div id=\"lyrics\">#$#</div>#$#x#$#x#$#x#$#",
                [](LoopbackWeb& web) {
                    // The first candidate answers 200 with a lyrics block that holds only a
                    // not-found message, so the program has to pass over it to the vault page.
                    web.candidates = {"http://www.notfound.test/some-song.html",
                                      "http://www.lyricsvault.test/some-artist/some-song.html",
                                      "http://www.spare.test/x.html"};
                    web.pages["http://www.notfound.test/some-song.html"].body =
                        "<html><body><div id=\"lyrics\">Sorry, page not found on this site at "
                        "all</div></body></html>";
                },
                "First line of the song\n"},
        WebCase{"redirectToTheLyrics", "movedlyrics.test#$#<div id=\"lyrics\">#$#</div>#$#",
                [](LoopbackWeb& web) {
                    web.candidates = {"http://www.movedlyrics.test/old.html",
                                      "http://www.spare.test/x.html"};
                    LoopbackWeb::Page moved;
                    moved.status = "302 Found";
                    moved.headers = "Location: /new/some-song.html\r\n";
                    moved.body = "moved";
                    web.pages["http://www.movedlyrics.test/old.html"] = moved;
                    web.pages["http://www.movedlyrics.test/new/some-song.html"].body =
                        fixture("lyrics_page.html");
                },
                "First line of the song\n"},
        WebCase{"windows1251DeclaredByMeta", "cyrlyrics.test#$#<div id=\"lyrics\">#$#</div>#$#",
                [](LoopbackWeb& web) {
                    web.candidates = {"http://www.cyrlyrics.test/song.html",
                                      "http://www.spare.test/x.html"};
                    LoopbackWeb::Page page;
                    // The Content-Type header names no charset, so the encoding has to come from
                    // the page itself; the expected start is the converted text given as raw
                    // bytes.
                    page.headers = "Content-Type: text/html\r\n";
                    page.body = fixture("cp1251_page.html");
                    web.pages["http://www.cyrlyrics.test/song.html"] = page;
                },
                "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        WebCase{"indexPageListsTheSong", kVaultFilter,
                [](LoopbackWeb& web) {
                    web.candidates = {"http://www.songindex.test/artist.html",
                                      "http://www.spare.test/x.html"};
                    // Only this index page is a candidate; the lyrics page is reached through a
                    // link in it, and no filter line names songindex.test.
                    web.pages["http://www.songindex.test/artist.html"].body =
                        fixture("index_page.html");
                    web.pages["http://www.songindex.test/lyrics/some-song.html"].body =
                        fixture("lyrics_plain.html");
                },
                "First line of the song\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// An https page behind the proxy: the proxy is asked for a tunnel and never
// sees the request; this one opens no real tunnel, so the next result serves.
TEST(LoopbackWeb, HttpsThroughTheProxyAsksForATunnel) {
    LoopbackWeb web;
    // The https candidate comes first: the web answers CONNECT with 200, then drops the connection
    // at the first bytes sent through it, so the lookup has to move on to plain.test.
    web.candidates = {"https://www.lyricsvault.test/secure.html", "http://www.plain.test/song.html",
                      "http://www.spare.test/x.html"};
    web.pages["http://www.plain.test/song.html"].body = fixture("lyrics_plain.html");
    test::TempFolder home;
    pointAt(web, home, std::string(kVaultFilter) + "x#$#x#$#x#$#\r\n");
    const LookupRun run = lookUp(home);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("First line of the song\n")) << run.out.toStdString();
    EXPECT_TRUE(web.requestLines.contains("CONNECT www.lyricsvault.test:443 HTTP/1.1"))
        << web.requestLines.join('\n').toStdString();
    for (const QByteArray& line : web.requestLines)
        EXPECT_FALSE(line.contains("https://")) << line.toStdString();
}

TEST(LoopbackWeb, GzipPagesAreUndone) {
    LoopbackWeb web;
    web.candidates = {"http://www.lyricsvault.test/gz.html", "http://www.spare.test/x.html"};
    LoopbackWeb::Page page;
    page.headers = "Content-Type: text/html\r\nContent-Encoding: gzip\r\n";
    // The lyrics fixture compressed as gzip, as the Content-Encoding header says; read as it is,
    // the body holds no lyrics block.
    page.body = QByteArray::fromStdString(
        test::compress(fixture("lyrics_page.html").toStdString(), 15 + 16));
    web.pages["http://www.lyricsvault.test/gz.html"] = page;
    test::TempFolder home;
    pointAt(web, home, std::string(kVaultFilter) + "x#$#x#$#x#$#\r\n");
    const LookupRun run = lookUp(home);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("First line of the song\n")) << run.out.toStdString();
}

TEST(LoopbackWeb, LookupWithoutTitleIsAUsageError) {
    QProcess lookup;
    // Without a title, --lookup has to end with exit code 2 within 5 s.
    lookup.start(QStringLiteral(CANTABOX_EXECUTABLE), {QStringLiteral("--lookup")});
    ASSERT_TRUE(lookup.waitForFinished(5000));
    EXPECT_EQ(lookup.exitCode(), 2);
}

}  // namespace
}  // namespace cb

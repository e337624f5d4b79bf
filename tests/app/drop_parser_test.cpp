/*
 * Checks how a drop on the lyrics view is read and carried out. playlistTitles pulls titles from
 * playlist text, and parseCdDatabaseReply and parseFilterLink read two special kinds of input.
 * examineDrop then decides a DropAction's kind without fetching anything. applyDrop and handleDrop
 * carry the action out through FakeLyricsViewHost, which records messages, started batches,
 * karaoke imports, filter forms and fetches. A batch list is each title followed by '|'.
 */
#include "app/drop_parser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "base/strings.h"
#include "case_name.h"
#include "fake_lyrics_view_host.h"
#include "temp_folder.h"

namespace cb {
namespace {

std::string fixture(const std::string& name) {
    return std::string(CANTABOX_TEST_DATA_DIR) + "/playlists/" + name;
}

// count lines "Artist - Song number n", each ended by CRLF, starting at 1.
std::string numberedTitles(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) list += "Artist - Song number " + std::to_string(i) + "\r\n";
    return list;
}

// Joins count copies of piece, used to build text whose length in characters differs from its
// length in bytes.
std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// The first field tells a text drop from a file drop; a file drop carries only a path.
DropInput textDrop(std::string text) { return DropInput{true, std::move(text), {}}; }
DropInput fileDrop(std::string path) { return DropInput{false, {}, std::move(path)}; }

// ---- Playlist titles ----

struct TitlesCase {
    const char* name;
    std::string text;
    std::vector<std::string> titles;
};

// Each case feeds text straight to playlistTitles and compares the title list.
class LyricsViewDropTitles : public testing::TestWithParam<TitlesCase> {};

TEST_P(LyricsViewDropTitles, CollectsSongTitles) {
    EXPECT_EQ(playlistTitles(GetParam().text), GetParam().titles);
}

// Titles of three characters or fewer are dropped, counted as characters, so "ÄÖÜ" goes while
// being six bytes. EXTINF keeps everything after the first comma, further commas included. '|'
// becomes a space because it separates titles in the batch list.
INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewDropTitles,
    testing::Values(
        TitlesCase{"plainListLineByLine",
                   "Abba - SOS\r\nQueen - Innuendo\r\n",
                   {"Abba - SOS", "Queen - Innuendo"}},
        TitlesCase{
            "unixLineEnds", "Abba - SOS\nQueen - Innuendo", {"Abba - SOS", "Queen - Innuendo"}},
        TitlesCase{"titlesOfThreeCharactersOrFewerDropped",
                   "abc\r\nabcd\r\n\r\n\r\n  \r\nÄÖÜ\r\n",
                   {"abcd"}},
        TitlesCase{"extinfTitleAfterTheFirstComma",
                   "#EXTINF:12,Earth, Wind & Fire - Fantasy\r\nf.mp3",
                   {"Earth, Wind & Fire - Fantasy"}},
        TitlesCase{"extinfWithoutCommaKeepsItsText",
                   "#EXTINF:Some Title Here\r\nf.mp3",
                   {"Some Title Here"}},
        TitlesCase{
            "titleLineAfterTheEqualsSign", "Title1=a-ha - Take On Me", {"a-ha - Take On Me"}},
        TitlesCase{"titleWordWithoutEqualsIsAPlainLine",
                   "Titanic Theme - Celine",
                   {"Titanic Theme - Celine"}},
        TitlesCase{
            "pipeCannotSplitTheBatchList", "AC|DC - Thunderstruck", {"AC DC - Thunderstruck"}},
        TitlesCase{"byteOrderMarkIgnored", "\xEF\xBB\xBFMoby - Porcelain", {"Moby - Porcelain"}}),
    test::CaseName());

// Entries with EXTINF lines give their titles. A path line without an EXTINF title is kept as a
// title exactly as written.
TEST(LyricsViewDropFixtures, ExtendedM3uGivesItsEntryTitlesAndPlainLines) {
    std::string bytes;
    ASSERT_TRUE(readFile(fixture("extended.m3u"), bytes));
    EXPECT_EQ(playlistTitles(bytes),
              (std::vector<std::string>{"Roxette - Listen To Your Heart", "Abba - SOS",
                                        "Queen - Bohemian Rhapsody   Live",
                                        "/home/user/Music/Moby - Porcelain.mp3"}));
}

// Only TitleN= lines count here; the other lines of the playlist give no titles.
TEST(LyricsViewDropFixtures, PlsGivesItsTitleLinesOnly) {
    std::string bytes;
    ASSERT_TRUE(readFile(fixture("songs.pls"), bytes));
    EXPECT_EQ(playlistTitles(bytes),
              (std::vector<std::string>{"Nena - 99 Luftballons", "a-ha - Take On Me"}));
}

// ---- CD database entries ----

TEST(LyricsViewDropCdDatabase, BuildsArtistTitleLines) {
    // DTITLE's part before " / " is the artist. Each TTITLEn becomes "artist - song" with CRLF,
    // and the status line, album and other fields are ignored.
    const std::string reply =
        "210 rock 940aac0d CD database entry follows\r\n# xmcd\r\nDISCID=940aac0d\r\n"
        "DTITLE=Some Band / Some Album\r\nDYEAR=1999\r\nTTITLE0=First Song\r\nTTITLE1=Second "
        "Song\r\n"
        "EXTD=\r\nEXTT0=\r\n.\r\n";
    const CdDatabaseEntry entry = parseCdDatabaseReply(reply);
    EXPECT_TRUE(entry.found);
    EXPECT_EQ(entry.lines, "Some Band - First Song\r\nSome Band - Second Song\r\n");
}

// Bare line feeds split lines too, and the last title counts without a line end. Output lines
// always end in CRLF.
TEST(LyricsViewDropCdDatabase, LastTitleWithoutLineFeedAndBareLineFeeds) {
    const CdDatabaseEntry entry =
        parseCdDatabaseReply("DTITLE=Nena / 99\nTTITLE0=Leuchtturm\nTTITLE1=Nur geträumt");
    EXPECT_EQ(entry.lines, "Nena - Leuchtturm\r\nNena - Nur geträumt\r\n");
}

// A reply without DTITLE is not an entry, even if it holds TTITLE lines.
TEST(LyricsViewDropCdDatabase, WithoutDtitleNothingIsFound) {
    EXPECT_FALSE(parseCdDatabaseReply("202 No match for disc ID\r\nTTITLE0=x\r\n").found);
}

// ---- Filter links ----

TEST(LyricsViewDropFilterLink, SplitsAddressAndMarkers) {
    // "@$" separates the address, the start marker and the end marker. Only the first space in the
    // address becomes '/', so "a b.html" keeps its space.
    const FilterLink link = parseFilterLink(
        "http://filters.example/filt.php?u=www.site.example lyrics/a b.html"
        "@$<div class=\"lyrics\">@$</div>");
    EXPECT_EQ(link.pageAddress,
              "http://filters.example/filt.php?u=www.site.example/lyrics/a b.html");
    EXPECT_EQ(link.startString, "<div class=\"lyrics\">");
    EXPECT_EQ(link.endString, "</div>");
}

TEST(LyricsViewDropFilterLink, MissingPartsAreEmpty) {
    // Without "@$" the whole text is the address and both markers are empty.
    const FilterLink link = parseFilterLink("//filt");
    EXPECT_EQ(link.pageAddress, "//filt");
    EXPECT_EQ(link.startString, "");
    EXPECT_EQ(link.endString, "");
}

// ---- What a drop means ----

struct DropCase {
    const char* name;
    DropInput drop;
    DropKind kind;
    std::string text;  // karaoke text or error message
    std::size_t titleCount;
};

class LyricsViewDropExamine : public testing::TestWithParam<DropCase> {};

// examineDrop only decides. No case may fetch anything, which is checked through host.fetches.
TEST_P(LyricsViewDropExamine, DecidesWhatTheDropIs) {
    const DropCase& c = GetParam();
    test::FakeLyricsViewHost host;
    const DropAction action = examineDrop(c.drop, host);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.text, c.text);
    EXPECT_EQ(action.titleCount, c.titleCount);
    EXPECT_TRUE(host.fetches.empty());
}

const std::string kKaraokeText = "karaoke:\r\n[00:01.00]Line one\r\n[00:03.50]Line two\r\n";

INSTANTIATE_TEST_SUITE_P(
    LyricsView, LyricsViewDropExamine,
    testing::Values(
        DropCase{"twentyTitlesAreABatch", textDrop(numberedTitles(20)), DropKind::Batch, "", 20},
        DropCase{"twentyOneTitlesAreRefused", textDrop(numberedTitles(21)), DropKind::Error,
                 "T223:20", 0},
        DropCase{"text1999CharactersIsAList", textDrop(std::string(1999, 'a')), DropKind::Batch, "",
                 1},
        DropCase{"text2000CharactersIsNot", textDrop(std::string(2000, 'a')), DropKind::Error,
                 "T222", 0},
        DropCase{"limitCountsCharactersNotBytes",
                 textDrop(std::string(1000, 'a') + repeated("é", 999)), DropKind::Batch, "", 1},
        DropCase{"karaokeTextIsImported", textDrop(kKaraokeText), DropKind::KaraokeImport,
                 kKaraokeText, 0},
        DropCase{"karaokeMarkerWithinTwentyCharacters", textDrop("My song\r\nkaraoke:\r\n[00:01]x"),
                 DropKind::KaraokeImport, "My song\r\nkaraoke:\r\n[00:01]x", 0},
        DropCase{"longKaraokeTextIsImportedToo", textDrop(kKaraokeText + std::string(3000, 'x')),
                 DropKind::KaraokeImport, kKaraokeText + std::string(3000, 'x'), 0},
        DropCase{"skinLink", textDrop("http://skins.example/Winter.WAL"), DropKind::Skin, "", 0},
        DropCase{"plsFileIsRead", fileDrop(fixture("songs.pls")), DropKind::Batch, "", 2},
        DropCase{"m3uFileIsRead", fileDrop(fixture("extended.m3u")), DropKind::Batch, "", 4},
        DropCase{"otherFileIsNoPlaylist", fileDrop("/music/notes.txt"), DropKind::Error, "T222", 0},
        DropCase{"missingPlaylistFileHasNoTitles", fileDrop("/nonexistent/list.m3u"),
                 DropKind::Error, "T222", 0},
        DropCase{"onlyShortTitlesIsNoList", textDrop("a\r\nbb\r\n"), DropKind::Error, "T222", 0},
        DropCase{"addressWithLineFeedIsNotFetched",
                 textDrop("http://a.example/x\nhttp://b.example/y"), DropKind::Batch, "", 2}),
    test::CaseName());

// The legacy playlist's titles come out as UTF-8 text in the batch list.
TEST(LyricsViewDropExamine, LegacyPlaylistFileIsReadAsUtf8) {
    test::FakeLyricsViewHost host;
    const DropAction action = examineDrop(fileDrop(fixture("legacy.m3u")), host);
    ASSERT_EQ(action.kind, DropKind::Batch);
    EXPECT_EQ(action.titleList, "Beyoncé - Halo|Sigur Rós - Hoppípolla|");
}

// Without a reply, a CD database address only asks the caller to fetch. Called again with the
// reply, the same drop becomes a batch of the entry's titles.
TEST(LyricsViewDropExamine, CdDatabaseAddressIsFetchedFirstThenBecomesTheList) {
    test::FakeLyricsViewHost host;
    const std::string address = "http://127.0.0.1:8880/~cddb/cddb.cgi?cmd=cddb+read+rock+940aac0d";
    const DropAction first = examineDrop(textDrop(address), host);
    EXPECT_EQ(first.kind, DropKind::FetchFirst);
    EXPECT_EQ(first.pageAddress, address);
    EXPECT_TRUE(host.fetches.empty());  // the caller fetches
    const DropAction action = examineDrop(
        textDrop(address), host,
        std::string("DTITLE=Some Band / Album\r\nTTITLE0=First Song\r\nTTITLE1=Second Song\r\n"));
    EXPECT_EQ(action.kind, DropKind::Batch);
    EXPECT_EQ(action.titleList, "Some Band - First Song|Some Band - Second Song|");
}

struct CdReplyCase {
    std::string name;
    std::string reply;
    DropKind kind;
    std::string text;
};

class CdDatabaseReply : public testing::TestWithParam<CdReplyCase> {};

// An https address is treated the same way. The reply decides the kind, and an empty reply stands
// for a failed fetch.
TEST_P(CdDatabaseReply, DecidesTheDrop) {
    test::FakeLyricsViewHost host;
    const DropAction action =
        examineDrop(textDrop("https://127.0.0.1:8880/entry"), host, GetParam().reply);
    EXPECT_EQ(action.kind, GetParam().kind);
    EXPECT_EQ(action.text, GetParam().text);
}

// The built lines begin with "karaoke:", so the entry is imported as karaoke instead of being
// started as a batch.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdDatabaseReply,
    testing::Values(CdReplyCase{"WithoutDtitleIsAnError", "<html>Not found</html>", DropKind::Error,
                                "FreeDB error"},
                    CdReplyCase{"FailedFetchIsAnError", "", DropKind::Error, "FreeDB error"},
                    CdReplyCase{"HoldingKaraokeIsImported",
                                "DTITLE=karaoke: / x\r\nTTITLE0=Song\r\n", DropKind::KaraokeImport,
                                "karaoke: - Song\r\n"}),
    test::CaseName());

// handleDrop fetches with the reply size limit and returns before asking anything. The question
// and the batch come only when the fake delivers the page.
TEST(LyricsViewDropHandle, CdDatabaseDropAsksOnlyOnceTheReplyHasArrived) {
    test::FakeLyricsViewHost host;
    const std::string address = "http://127.0.0.1:8880/entry";
    host.pages[address] = "DTITLE=Some Band / Album\r\nTTITLE0=First Song\r\n";
    handleDrop(textDrop(address), host);
    ASSERT_EQ(host.fetches.size(), 1u);
    EXPECT_EQ(host.fetches[0].second, kCdDatabaseReplyLimit);
    EXPECT_TRUE(host.messages.empty());  // nothing waits for the network
    host.deliver();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "T224:1");
    EXPECT_EQ(host.batches, (std::vector<std::string>{"Some Band - First Song|"}));
}

// Surrounding spaces and the trailing CRLF are trimmed, and '+' ends up as the '/' a space gives.
// The percent escapes in the markers are decoded.
TEST(LyricsViewDropExamine, FilterLinkIsUrlDecoded) {
    test::FakeLyricsViewHost host;
    const DropAction action =
        examineDrop(textDrop("  http://filters.example/filt.php?u=www.site.example+lyrics/song.html"
                             "@$%3Cdiv%20id%3D%22lyr%22%3E@$%3C%2Fdiv%3E\r\n"),
                    host);
    ASSERT_EQ(action.kind, DropKind::FilterLink);
    EXPECT_EQ(action.pageAddress,
              "http://filters.example/filt.php?u=www.site.example/lyrics/song.html");
    EXPECT_EQ(action.startString, "<div id=\"lyr\">");
    EXPECT_EQ(action.endString, "</div>");
}

// ---- Carrying a drop out ----

TEST(LyricsViewDropApply, BatchAsksWithTheCountAndStartsOnOk) {
    test::FakeLyricsViewHost host;
    const DropAction action = examineDrop(textDrop(numberedTitles(20)), host);
    applyDrop(action, host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "T224:20");
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::OkCancel);
    ASSERT_EQ(host.batches.size(), 1u);
    EXPECT_EQ(split(host.batches[0], "|").size(), 21u);
    EXPECT_TRUE(host.batches[0].starts_with("Artist - Song number 1|Artist - Song number 2|"));
}

// A cancelled question still counts as one message, but no batch starts.
TEST(LyricsViewDropApply, CancelLeavesTheBatchAlone) {
    test::FakeLyricsViewHost host;
    host.answers.push_back(MessageAnswer::Cancel);
    applyDrop(examineDrop(textDrop("Abba - SOS"), host), host);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.batches.empty());
}

// A refused drop shows its text with only an OK button and an exclamation icon, and nothing
// starts.
TEST(LyricsViewDropApply, ErrorsShowAnExclamationBoxAndNoQuestion) {
    test::FakeLyricsViewHost host;
    applyDrop(examineDrop(textDrop(numberedTitles(21)), host), host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "T223:20");
    EXPECT_EQ(host.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(host.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(host.batches.empty());
}

// The karaoke text is handed on whole with its flag set, and no question comes first.
TEST(LyricsViewDropApply, KaraokeTextGoesToTheInteractiveImportWithoutQuestion) {
    test::FakeLyricsViewHost host;
    applyDrop(examineDrop(textDrop(kKaraokeText), host), host);
    ASSERT_EQ(host.karaokeImports.size(), 1u);
    EXPECT_EQ(host.karaokeImports[0].first, kKaraokeText);
    EXPECT_TRUE(host.karaokeImports[0].second);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.batches.empty());
}

// The lyrics text becomes a CRLF, "Downloaded from: " and the decoded address. The filter form
// opens with the start and end markers.
TEST(LyricsViewDropApply, FilterLinkSetsTheSourceLineAndOpensTheForm) {
    test::FakeLyricsViewHost host;
    applyDrop(examineDrop(
                  textDrop("http://filters.example/filt?www.site.example+a.html@$<p>@$</p>"), host),
              host);
    EXPECT_EQ(host.lyricsTexts,
              std::vector<std::string>{
                  "\r\nDownloaded from: http://filters.example/filt?www.site.example/a.html"});
    ASSERT_EQ(host.filterForms.size(), 1u);
    EXPECT_EQ(host.filterForms[0], (std::pair<std::string, std::string>{"<p>", "</p>"}));
    EXPECT_TRUE(host.messages.empty());
}

// A skin link makes the skins folder under the host's folder and shows no message. GetSkin also
// succeeds when that folder already exists.
TEST(LyricsViewDropApply, SkinLinkCreatesTheSkinsFolderOnly) {
    test::TempFolder home;
    test::FakeLyricsViewHost host;
    host.folder = home.path();
    applyDrop(examineDrop(textDrop("http://skins.example/blue.wal"), host), host);
    EXPECT_TRUE(std::filesystem::is_directory(home.file("skins")));
    EXPECT_TRUE(host.messages.empty());
    // An existing folder is fine.
    EXPECT_TRUE(GetSkin(home.path()));
}

}  // namespace
}  // namespace cb

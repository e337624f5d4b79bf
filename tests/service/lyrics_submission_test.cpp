/*
 * Checks how lyrics are sent and published. The tests cover cutting the download footer off, the
 * minimum lengths, form-encoding the submission and reading the service's reply. They also cover
 * filling a blog address template or a local file's placeholders with a song title and its lyrics.
 */
#include "service/lyrics_submission.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace cb {
namespace {

// The footer begins with a CRLF and a line of dashes, then names the source address and the filter
// line.
constexpr const char* kFooter =
    "\r\n----------------\r\n* Downloaded from: http://lyrics.example.org/a.html\r\n"
    "* [example] filter used";

// The cut also removes the CRLF that comes before the dashes.
TEST(LyricsSubmission, SendsTheLyricsWithoutTheirFooter) {
    EXPECT_EQ(submissionText(std::string("Line one\r\nLine two") + kFooter),
              "Line one\r\nLine two");
    // The footer is found in any case, then cut at its exact start.
    EXPECT_EQ(submissionText("Words\r\n----------------\r\n* DOWNLOADED from: x"),
              "Words\r\n----------------\r\n* DOWNLOADED from: x");
    EXPECT_EQ(submissionText("No footer at all"), "No footer at all");
}

struct AllowedCase {
    const char* name;
    std::string artist;
    std::string song;
    std::string text;
    bool allowed;
};

class SubmissionAllowed : public testing::TestWithParam<AllowedCase> {};

// The artist and song need at least two characters each. The text needs at least 31, counted as
// UTF-8 characters.
TEST_P(SubmissionAllowed, NeedsNamesAndThirtyOneCharacters) {
    const AllowedCase& c = GetParam();
    EXPECT_EQ(submissionAllowed(c.artist, c.song, c.text), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SubmissionAllowed,
    testing::Values(AllowedCase{"ThirtyCharactersRefused", "Ab", "Cd", std::string(30, 'x'), false},
                    AllowedCase{"ThirtyOneSent", "Ab", "Cd", std::string(31, 'x'), true},
                    // Characters, not bytes: 30 two-byte letters are still too short.
                    AllowedCase{"ThirtyWideLettersRefused", "Ab", "Cd",
                                [] {
                                    // 30 sequences make 60 bytes but only 30 characters, one short
                                    // of the minimum.
                                    std::string s;
                                    for (int i = 0; i < 30; ++i) s += "\xC3\xA9";
                                    return s;
                                }(),
                                false},
                    AllowedCase{"OneLetterArtistRefused", "A", "Cd", std::string(40, 'x'), false},
                    AllowedCase{"OneLetterSongRefused", "Ab", "C", std::string(40, 'x'), false}),
    test::CaseName());

// The score goes out as a plain signed decimal under the name "ln". Every other field is
// percent-encoded, with CRLF as %0D%0A.
TEST(LyricsSubmission, BodyEncodesEveryValueButTheScore) {
    LyricsSubmission s;
    s.artist = "AC/DC";
    s.song = "Rock & Roll";
    s.lyrics = "a=b\r\nc";
    s.login = "me";
    s.password = "p&w=1";
    s.score = -12;
    EXPECT_EQ(lyricsSubmissionBody(s),
              "artist=AC%2FDC&song=Rock%20%26%20Roll&lyrics=a%3Db%0D%0Ac&login=me"
              "&password=p%26w%3D1&ln=-12");
}

struct ReplyCase {
    const char* name;
    const char* reply;
    SubmissionReplyKind kind;
    const char* reason;
};

class SubmissionReplies : public testing::TestWithParam<ReplyCase> {};

// A non-empty bracketed reason is checked before "anonymous", which is checked before "inserted".
// Empty brackets give no reason. Text with none of these words is Unknown.
TEST_P(SubmissionReplies, FirstMatchWins) {
    const SubmissionReply read = readSubmissionReply(GetParam().reply);
    EXPECT_EQ(read.kind, GetParam().kind);
    EXPECT_EQ(read.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SubmissionReplies,
    testing::Values(
        ReplyCase{"ReasonWinsOverInserted", "inserted [too short] anonymous",
                  SubmissionReplyKind::Reason, "too short"},
        ReplyCase{"Anonymous", "anonymous submissions are not taken",
                  SubmissionReplyKind::Anonymous, ""},
        ReplyCase{"Inserted", "inserted: http://x/1", SubmissionReplyKind::Inserted, ""},
        ReplyCase{"EmptyBracketsAreNoReason", "[] inserted", SubmissionReplyKind::Inserted, ""},
        ReplyCase{"ErrorPage", "<html><h1>500</h1></html>", SubmissionReplyKind::Unknown, ""},
        ReplyCase{"Nothing", "", SubmissionReplyKind::Unknown, ""}),
    test::CaseName());

// The text before the footer keeps two CRLFs added after it. Filtered is false only when the
// footer says "No filter used". The source is the address after "Downloaded from:".
TEST(LyricsPublishing, TakesTheTextBeforeTheFooterAndItsSource) {
    const PublishedLyrics filtered = publishedLyrics(std::string("One\r\nTwo") + kFooter);
    EXPECT_EQ(filtered.text, "One\r\nTwo\r\n\r\n");
    EXPECT_TRUE(filtered.filtered);
    EXPECT_EQ(filtered.source, "http://lyrics.example.org/a.html");
    const PublishedLyrics raw = publishedLyrics(
        "Typed in\r\n----------------\r\n* Downloaded from: http://a.org/x\r\n* No filter used");
    EXPECT_FALSE(raw.filtered);
    EXPECT_EQ(raw.source, "http://a.org/x");
    // An empty artist gives the song title alone, with no " - ".
    EXPECT_EQ(publishingSongTitle("", "Solo"), "Solo");
    EXPECT_EQ(publishingSongTitle("Band", "Song"), "Band - Song");
}

// The host is the scheme and authority. The path runs up to and including '?', and the query, with
// placeholders filled and encoded, becomes the body. Each lyrics CRLF becomes <br>, three here.
// Two more <br> and a link to the given program address follow, then url and filtered=1.
TEST(LyricsPublishing, FillsTheAddressTemplateAndCutsItAtTheQuestionMark) {
    const PublishedLyrics lyrics{"A & B\r\nC\r\n\r\n", true, "http://l.org/s?id=1"};
    const PublishingPost post =
        publishingPost("http://blog.example:8080/cgi/post.php?title=%SONGTITLE&body=%LYRICS",
                       "Band - Song?", lyrics, "http://127.0.0.1:8642/cantabox/");
    EXPECT_EQ(post.host, "http://blog.example:8080");
    EXPECT_EQ(post.path, "/cgi/post.php?");
    EXPECT_EQ(post.body,
              "title=Band%20-%20Song%3F&body=A%20%26%20B%3Cbr%3EC%3Cbr%3E%3Cbr%3E"
              "%3Cbr%3E%3Cbr%3E%3Ca%20href%3D%22http%3A%2F%2F127.0.0.1%3A8642%2Fcantabox%2F%22"
              "%3EGet%20Cantabox%21%3C%2Fa%3E&url=http%3A%2F%2Fl.org%2Fs%3Fid%3D1&filtered=1");
}

TEST(LyricsPublishing, AnAddressWithoutQuestionMarkIsSentWholeAsTheBody) {
    const PublishedLyrics lyrics{"x\r\n\r\n", false, ""};
    const PublishingPost post =
        publishingPost("http://blog.example/post/%SONGTITLE", "Solo", lyrics, "p");
    EXPECT_EQ(post.host, "http://blog.example");
    EXPECT_EQ(post.path, "/post/Solo");
    EXPECT_EQ(post.body, "http://blog.example/post/Solo");
    // No host: nothing to connect to.
    EXPECT_EQ(publishingPost("not an address", "Solo", lyrics, "p").host, "");
    EXPECT_EQ(publishingPost("http:///x?y", "Solo", lyrics, "p").host, "");
}

struct FileCase {
    const char* name;
    std::string existing;
    std::string written;
};

class PublishedFile : public testing::TestWithParam<FileCase> {};

// Each <SONGTITLE> or <LYRICS> marker is followed by its filled text and a matching END marker.
TEST_P(PublishedFile, FillsItsPlaces) {
    EXPECT_EQ(publishedFile(GetParam().existing, "Band - Song", "la la\r\n"), GetParam().written);
}

// A file with no exact-case marker is replaced by title, blank line and lyrics. A block already
// closed by its END marker is replaced, so publishing again does not pile up text.
INSTANTIATE_TEST_SUITE_P(
    Templates, PublishedFile,
    testing::Values(
        FileCase{"NoPlaces", "old text", "Band - Song\r\n\r\nla la\r\n"},
        FileCase{"EmptyFile", "", "Band - Song\r\n\r\nla la\r\n"},
        FileCase{
            "BothPlaces", "<h1><SONGTITLE></h1><p><LYRICS></p>",
            "<h1><SONGTITLE>Band - Song<SONGTITLE END></h1><p><LYRICS>la la\r\n<LYRICS END></p>"},
        // The block written for the last song is replaced, not added to.
        FileCase{"FilledBefore",
                 "<p><LYRICS>old words<LYRICS END></p><SONGTITLE>Old<SONGTITLE END>",
                 "<p><LYRICS>la la\r\n<LYRICS END></p><SONGTITLE>Band - Song<SONGTITLE END>"},
        FileCase{"LyricsOnly", "[<LYRICS>]", "[<LYRICS>la la\r\n<LYRICS END>]"},
        // Exact case: a lower-case place is no place.
        FileCase{"LowerCaseIsText", "<lyrics>", "Band - Song\r\n\r\nla la\r\n"}),
    test::CaseName());

}  // namespace
}  // namespace cb

/*
 * Checks the helpers used when trading karaoke with the service: whether timed records cover
 * enough of a song, how post, vote and filter-report replies are read from their words, when a
 * fetched karaoke reply can be used, and how a posted karaoke file is built. Records are built
 * from time codes so that coverage cases can be given in seconds.
 */
#include "service/karaoke_exchange.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/karaoke_codes.h"
#include "case_name.h"

namespace cb {
namespace {

// Records with one line key each, timed at the given seconds.
std::string recordsAt(const std::vector<double>& seconds) {
    // Each record is an encoded time code followed by the two-character line key "ab". Seconds are
    // multiplied by kTicksPerSecond and truncated to int.
    std::string records;
    for (double at : seconds)
        records += encodeTimeCode(static_cast<int>(at * kTicksPerSecond)) + "ab";
    return records;
}

struct CoverageCase {
    const char* name;
    std::vector<double> lineSeconds;
    long long length;
    bool covers;
};

class KaraokeCoverage : public testing::TestWithParam<CoverageCase> {};

// With a length of 200 s, the first line must come before 90 s (45 %) and the last after 80 s (40
// %). So 89.8 passes and 90 fails, while 80 fails and 80.2 passes. A zero length or no records
// never covers.
TEST_P(KaraokeCoverage, FirstLineBefore45AndLastAfter40PerCent) {
    EXPECT_EQ(karaokeCoversSong(recordsAt(GetParam().lineSeconds), GetParam().length),
              GetParam().covers);
}

INSTANTIATE_TEST_SUITE_P(
    Post, KaraokeCoverage,
    testing::Values(CoverageCase{"WholeSong", {10, 60, 170}, 200, true},
                    CoverageCase{"StartsAtHalfTheSong", {100, 150, 190}, 200, false},
                    CoverageCase{"StartsJustBefore45PerCent", {89.8, 150}, 200, true},
                    CoverageCase{"StartsAt45PerCent", {90, 150}, 200, false},
                    CoverageCase{"EndsAt40PerCent", {0, 80}, 200, false},
                    CoverageCase{"EndsJustAfter40PerCent", {0, 80.2}, 200, true},
                    CoverageCase{"NoLength", {0, 80}, 0, false},
                    CoverageCase{"NoRecords", {}, 200, false}),
    test::CaseName());

// The leading undecodable bytes are skipped. The records at 5 s and 150 s still cover a 200 s
// song.
TEST(KaraokeCoverage, UnreadableRecordsAreSkipped) {
    const std::string records = std::string("\x01\x01xy") + recordsAt({5, 150});
    EXPECT_TRUE(karaokeCoversSong(records, 200));
}

// The same reply text is read both as a post reply and as a vote reply.
struct ReplyCase {
    const char* name;
    const char* reply;
    KaraokePostReply post;
    KaraokeVoteReply vote;
};

class ServiceReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(ServiceReplies, ReadByTheirWords) {
    EXPECT_EQ(readKaraokePostReply(GetParam().reply), GetParam().post);
    EXPECT_EQ(readKaraokeVoteReply(GetParam().reply), GetParam().vote);
}

// "double" anywhere in a reply makes it Double for both readers. "posted" counts only for posts
// and "thanks" only for votes, and anything else fails.
INSTANTIATE_TEST_SUITE_P(
    Karaoke, ServiceReplies,
    testing::Values(
        ReplyCase{"Posted", "posted", KaraokePostReply::Posted, KaraokeVoteReply::Failed},
        ReplyCase{"Thanks", "thanks", KaraokePostReply::Failed, KaraokeVoteReply::Thanks},
        ReplyCase{"ThanksAndDoubleIsDouble", "thanks, but double", KaraokePostReply::Double,
                  KaraokeVoteReply::Double},
        ReplyCase{"PostedAndDoubleIsDouble", "posted double", KaraokePostReply::Double,
                  KaraokeVoteReply::Double},
        ReplyCase{"ManualRefused", "not allowed to submit manually", KaraokePostReply::NotAllowed,
                  KaraokeVoteReply::Failed},
        ReplyCase{"Empty", "", KaraokePostReply::Failed, KaraokeVoteReply::Failed},
        ReplyCase{"ErrorPage", "<html>502 Bad Gateway</html>", KaraokePostReply::Failed,
                  KaraokeVoteReply::Failed}),
    test::CaseName());

// The wrong-login words win even in a reply that also says "Reported".
TEST(FilterReportReply, WrongLoginBeforeReported) {
    EXPECT_EQ(readFilterReportReply("Reported. Thank you!"), FilterReportReply::Reported);
    EXPECT_EQ(readFilterReportReply("wrong login or password"), FilterReportReply::WrongLogin);
    EXPECT_EQ(readFilterReportReply("Reported? wrong account"), FilterReportReply::WrongLogin);
    EXPECT_EQ(readFilterReportReply("<html>503</html>"), FilterReportReply::Failed);
    EXPECT_EQ(readFilterReportReply(""), FilterReportReply::Failed);
}

// A usable reply needs the "karaoke:" prefix and a numeric second field separated by ';'. A reply
// with the prefix but no fields is refused.
TEST(KaraokeFetchReply, NeedsThePrefixAndANumericLength) {
    EXPECT_TRUE(karaokeFetchReplyUsable("karaoke:@@ab;200;someone;http://x/"));
    EXPECT_FALSE(karaokeFetchReplyUsable("none: no karaoke for this song yet"));
    EXPECT_FALSE(karaokeFetchReplyUsable("karaoke:@@ab;long;someone;"));
    EXPECT_FALSE(karaokeFetchReplyUsable("karaoke:@@ab"));
    EXPECT_FALSE(karaokeFetchReplyUsable("@@ab;200;;"));
}

// The fields are records, length, login and page address, joined by ';'.
TEST(KaraokeAfterPosting, TheAuthorFieldHoldsTheLogin) {
    EXPECT_EQ(authoredKaraokeFile("@@ab", "200", "singer", "http://x/l.html"),
              "@@ab;200;singer;http://x/l.html");
}

}  // namespace
}  // namespace cb

/*
 * Checks the karaoke availability lookup: CheckKaraokeIndex scans an index built from fixed-size
 * song records and reports availability plus an optional status text. It counts only records that
 * start on a record boundary. Further tests pin down three more things: the indicator chosen from
 * availability and a local file, the age warning for an old index, and the size an index download
 * must exceed to be kept.
 */
#include "karaoke/karaoke_index.h"

#include <gtest/gtest.h>

#include <string>

#include "base/karaoke_codes.h"
#include "case_name.h"

namespace cb {
namespace {

// Turns the record for one artist and title into a string, so that test indexes can be assembled
// by concatenation from whole, cut or shifted records.
std::string recordOf(const char* artist, const char* song) {
    const auto record = karaokeIndexRecord(karaokeIndexKey(artist, song, 0));
    return {record.begin(), record.end()};
}

const std::string kOther = recordOf("Somebody", "Else");
const std::string kSong = recordOf("AC/DC", "Back In Black!");

// One table row: the index bytes to search, the two flags passed to CheckKaraokeIndex, and whether
// the song should be reported available and whether the available status text is expected.
struct IndexCase {
    const char* name;
    std::string index;
    bool localFile;
    bool alerts;
    bool available;
    bool status;
};

class KaraokeIndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(KaraokeIndexTest, FindsTheSongAmongWholeRecords) {
    const IndexCase& row = GetParam();
    const KaraokeAvailability result =
        CheckKaraokeIndex(row.index, "AC/DC", "Back In Black!", 0, row.localFile, row.alerts);
    EXPECT_EQ(result.available, row.available);
    const std::optional<KaraokeText> status =
        row.status ? std::optional<KaraokeText>(KaraokeText{kTextAvailableStatus}) : std::nullopt;
    EXPECT_EQ(result.status, status);
}

// In every found case the song record starts at a multiple of five. In Straddling it starts at
// byte 2, and in OddSizeCutRecordIgnored only four of its bytes follow byte 5, so neither is
// found. A set local-file flag makes the song unavailable even when listed, and with alerts off a
// listed song is available but gets no status.
INSTANTIATE_TEST_SUITE_P(
    Karaoke, KaraokeIndexTest,
    testing::Values(IndexCase{"Listed", kOther + kSong + kOther, false, true, true, true},
                    IndexCase{"ListedQuietly", kOther + kSong, false, false, true, false},
                    IndexCase{"LocalFileWins", kSong, true, true, false, false},
                    IndexCase{"NotListed", kOther + kOther, false, true, false, false},
                    // The song's five bytes across two records do not count.
                    IndexCase{"Straddling", kOther.substr(0, 2) + kSong + kOther.substr(2), false,
                              true, false, false},
                    // A size that is no multiple of 5: whole records still count, the cut one not.
                    IndexCase{"OddSizeWholeRecordFound", kSong + kOther.substr(0, 3), false, true,
                              true, true},
                    IndexCase{"OddSizeCutRecordIgnored", kOther + kSong.substr(0, 4), false, true,
                              false, false},
                    IndexCase{"EmptyIndex", "", false, true, false, false}),
    test::CaseName());

// Whenever the local-file flag is set, the indicator is blank with no tooltip and no alert,
// whatever the service reports.
TEST(KaraokeIndex, TheIndicatorFollowsAvailabilityAndTheLocalFile) {
    const AvailabilityIndicator available = KaraokeAvailable(true, false);
    EXPECT_EQ(available.picture, "mouth");
    EXPECT_EQ(available.toolTipText, kTextAvailableToolTip);
    EXPECT_TRUE(available.alertVisible);
    const AvailabilityIndicator missing = KaraokeAvailable(false, false);
    EXPECT_EQ(missing.picture, "nokaraoke");
    EXPECT_EQ(missing.toolTipText, kTextUnavailableToolTip);
    EXPECT_FALSE(missing.alertVisible);
    for (const bool availableOnService : {true, false}) {
        const AvailabilityIndicator local = KaraokeAvailable(availableOnService, true);
        EXPECT_EQ(local.picture, "");
        EXPECT_EQ(local.toolTipText, std::nullopt);
        EXPECT_FALSE(local.alertVisible);
    }
}

// A warning needs both flags set and an age above 60 days; exactly 60 gives none, and the age
// comes back as the text's parameter.
TEST(KaraokeIndex, WarnsOfAnIndexOlderThanSixtyDays) {
    EXPECT_EQ(indexAgeWarning(true, 61, true), (KaraokeText{kTextIndexOld, "61"}));
    EXPECT_EQ(indexAgeWarning(true, 60, true), std::nullopt);
    EXPECT_EQ(indexAgeWarning(true, 400, false), std::nullopt);
    EXPECT_EQ(indexAgeWarning(false, 400, true), std::nullopt);
}

// A reply must be longer than 500 bytes to replace the current index; exactly 500 is refused.
TEST(KaraokeIndex, AShortDownloadKeepsTheOldIndex) {
    EXPECT_FALSE(indexReplyAccepted(std::string(500, 'x')));
    EXPECT_TRUE(indexReplyAccepted(std::string(501, 'x')));
}

}  // namespace
}  // namespace cb

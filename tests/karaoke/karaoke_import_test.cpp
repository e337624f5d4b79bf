/*
 * Tests karaoke import: planKarImport reads handed-in text, addressHost takes the host out of an
 * address, nagAnswer turns a stored setting into yes, ask or no, and KarImport joins them with
 * scripted dialogs, writing the .kas file and returning changed nag settings and any address to
 * fetch lyrics from. The fixture holds both nag settings, which tests set before calling import,
 * and ScriptedDialogs answers questions in order while keeping what was asked.
 */
#include "karaoke/karaoke_import.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/files.h"
#include "case_name.h"
#include "song_fixture.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::record;

// Answers the questions from a script and keeps what was asked.
class ScriptedDialogs final : public KaraokeDialogs {
public:
    // Each question takes the next scripted answer; an unscripted one fails the test and returns a
    // default answer so the import can go on.
    RememberedAnswer askRemembered(const KaraokeText& question,
                                   const KaraokeText& checkBox) override {
        asked.push_back(question);
        // Every question must come with the remember-answer check box.
        EXPECT_EQ(checkBox, KaraokeText{kTextRememberAnswer});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << question.number;
            return {};
        }
        const RememberedAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<RememberedAnswer> answers;
    std::vector<KaraokeText> asked;
};

// Two records that serve as the records field of every handed-in text below.
const std::string kRecords = record(5, "Mo") + record(20, "Gu");

struct PlanCase {
    const char* name;
    std::string text;
    std::string lyricsSource;
    bool accepted;
    std::string content;
    bool otherSource;
};

class KarImportPlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(KarImportPlanTest, ReadsTheHandedInText) {
    const PlanCase& row = GetParam();
    const KarImportPlan plan = planKarImport(row.text, row.lyricsSource);
    EXPECT_EQ(plan.accepted, row.accepted);
    if (!row.accepted) return;
    EXPECT_EQ(plan.content, row.content);
    EXPECT_EQ(plan.otherSource, row.otherSource);
}

// The cases show the rules: a "karaoke:" prefix in any case and line breaks are dropped, the
// length field must be digits (so "3:07" is refused), and otherSource is set only for a web
// address on another host, hosts compared ignoring case.
INSTANTIATE_TEST_SUITE_P(
    Karaoke, KarImportPlanTest,
    testing::Values(PlanCase{"Prefixed", "karaoke:" + kRecords + ";187;singer;http://127.0.0.1/a/b",
                             "http://127.0.0.1/x", true,
                             kRecords + ";187;singer;http://127.0.0.1/a/b", false},
                    PlanCase{"PrefixAnyCaseAndLineEnds", "Karaoke:" + kRecords + "\r\n;187;;", "",
                             true, kRecords + ";187;;", false},
                    PlanCase{"LengthMustBeNumeric", kRecords + ";3:07;;", "", false, "", false},
                    PlanCase{"NoLengthAtAll", kRecords, "", false, "", false},
                    PlanCase{"OtherHost", kRecords + ";187;;http://lyrics.example/song",
                             "http://127.0.0.1/song", true,
                             kRecords + ";187;;http://lyrics.example/song", true},
                    PlanCase{"SameHostAnyCase", kRecords + ";187;;http://LYRICS.example/a",
                             "http://lyrics.example/b", true,
                             kRecords + ";187;;http://LYRICS.example/a", false},
                    PlanCase{"NoSourceNothingToFetch", kRecords + ";187;;", "http://127.0.0.1/a",
                             true, kRecords + ";187;;", false},
                    // Only web addresses are ever fetched, whatever a file names.
                    PlanCase{"NoWebAddress", kRecords + ";187;;file:///etc/passwd",
                             "http://127.0.0.1/a", true, kRecords + ";187;;file:///etc/passwd",
                             false}),
    test::CaseName());

TEST(KarImport, TheHostIsBetweenTheSlashesAndTheNextOne) {
    // The port stays part of the host, and text without "//" yields an empty host.
    EXPECT_EQ(addressHost("http://127.0.0.1:8642/lyrics/a.html"), "127.0.0.1:8642");
    EXPECT_EQ(addressHost("https://lyrics.example"), "lyrics.example");
    EXPECT_EQ(addressHost("no address"), "");
}

struct NagCase {
    const char* name;
    const char* setting;
    bool interactive;
    NagAnswer answer;
};

class NagSettingTest : public testing::TestWithParam<NagCase> {};

TEST_P(NagSettingTest, OnlyAnInteractiveImportAsks) {
    EXPECT_EQ(nagAnswer(GetParam().setting, GetParam().interactive), GetParam().answer);
}

// "1" means yes and "0" or an empty setting no; "2" asks only when interactive and otherwise
// counts as no.
INSTANTIATE_TEST_SUITE_P(Karaoke, NagSettingTest,
                         testing::Values(NagCase{"Yes", "1", true, NagAnswer::Yes},
                                         NagCase{"YesUnasked", "1", false, NagAnswer::Yes},
                                         NagCase{"Ask", "2", true, NagAnswer::Ask},
                                         NagCase{"CannotAsk", "2", false, NagAnswer::No},
                                         NagCase{"No", "0", true, NagAnswer::No},
                                         NagCase{"Unset", "", true, NagAnswer::No}),
                         test::CaseName());

class KarImportTest : public testing::Test {
protected:
    // Every import writes the same file for the same artist and song; only the text, interactivity
    // and the two nag settings vary.
    KarImportOutcome import(const std::string& text, bool interactive) {
        KarImportInput input;
        input.text = text;
        input.interactive = interactive;
        input.karaokePath = folder.file("Harbour - Song.kas");
        input.currentLyricsSource = test::kHarbourSource;
        input.artist = "Harbour";
        input.song = "Song";
        input.songLengthNag = songLengthNag;
        input.originalLyricsNag = originalLyricsNag;
        return KarImport(input, dialogs);
    }
    bool written() const { return fileExists(folder.file("Harbour - Song.kas")); }

    test::TempFolder folder;
    ScriptedDialogs dialogs;
    std::string songLengthNag = "2";
    std::string originalLyricsNag = "2";
};

// Both texts give a length of 187 seconds, shown in the question as 3:07 (3 * 60 + 7); kSameSite
// names the current lyrics source, kOtherSite another host.
const std::string kSameSite = "karaoke:" + kRecords + ";187;singer;" + test::kHarbourSource;
const std::string kOtherSite = "karaoke:" + kRecords + ";187;singer;http://lyrics.example/s";

TEST_F(KarImportTest, AskedAboutTheLengthTheUserTakesIt) {
    // Yes, not remembered: the import goes ahead and the length setting stays unchanged.
    dialogs.answers = {{true, false}};
    const KarImportOutcome outcome = import(kSameSite, true);
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0], (KaraokeText{kTextImportSongLength, "3:07", "Harbour - Song"}));
    EXPECT_TRUE(outcome.imported);
    EXPECT_EQ(outcome.report, KaraokeText{kTextImported});
    // substr(8) drops the eight-character "karaoke:" prefix, which the written file never holds.
    EXPECT_EQ(folder.read("Harbour - Song.kas"), kSameSite.substr(8));
    EXPECT_EQ(outcome.songLengthNag, std::nullopt);
    // The source is the current one, so no lyrics question follows and nothing is fetched.
    EXPECT_EQ(outcome.fetchLyricsFrom, std::nullopt);
}

TEST_F(KarImportTest, ADeclinedImportWritesNothingAndARememberedNoIsKept) {
    dialogs.answers = {{false, true}};
    const KarImportOutcome outcome = import(kOtherSite, true);
    EXPECT_FALSE(outcome.imported);
    EXPECT_FALSE(written());
    // A remembered no is handed back as "0" for the settings.
    EXPECT_EQ(outcome.songLengthNag, "0");
    EXPECT_EQ(dialogs.asked.size(), 1U);  // the second question never comes
}

TEST_F(KarImportTest, StoredAnswersAreNotAskedAgain) {
    songLengthNag = "0";
    // A stored "0" declines at once without asking.
    EXPECT_FALSE(import(kSameSite, true).imported);
    songLengthNag = "1";
    originalLyricsNag = "1";
    // With both settings at "1" the import from another host goes through and its address is
    // returned to fetch lyrics from, all unasked.
    const KarImportOutcome outcome = import(kOtherSite, true);
    EXPECT_TRUE(outcome.imported);
    EXPECT_EQ(outcome.fetchLyricsFrom, "http://lyrics.example/s");
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(KarImportTest, LyricsFromTheKaraokesOwnSiteAreOffered) {
    // Two remembered yes answers, so both settings come back as "1".
    dialogs.answers = {{true, true}, {true, true}};
    const KarImportOutcome outcome = import(kOtherSite, true);
    ASSERT_EQ(dialogs.asked.size(), 2U);
    EXPECT_EQ(dialogs.asked[1], KaraokeText{kTextImportOriginalLyrics});
    EXPECT_TRUE(outcome.imported);
    EXPECT_EQ(outcome.songLengthNag, "1");
    EXPECT_EQ(outcome.originalLyricsNag, "1");
    EXPECT_EQ(outcome.fetchLyricsFrom, "http://lyrics.example/s");
}

TEST_F(KarImportTest, AnImportFromElsewhereIsTakenWithoutQuestions) {
    songLengthNag = "0";
    // Even with the length setting at "0", an import that is not interactive is written.
    const KarImportOutcome outcome = import(kOtherSite, false);
    EXPECT_TRUE(outcome.imported);
    EXPECT_TRUE(written());
    EXPECT_EQ(outcome.fetchLyricsFrom, std::nullopt);  // "2" cannot be asked: no
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(KarImportTest, TextWithoutALengthIsIgnored) {
    // A text with no numeric length field is not taken as karaoke at all.
    const KarImportOutcome outcome = import("karaoke:just some words", true);
    EXPECT_FALSE(outcome.imported);
    EXPECT_FALSE(written());
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(KarImportTest, AnImportedKaraokePlays) {
    // With the length setting at "1" no question is asked; the written file is then prepared as
    // loading does and played to check that its records drive the shown lines.
    songLengthNag = "1";
    ASSERT_TRUE(import("karaoke:" + kRecords + ";187;;" + test::kHarbourSource, false).imported);
    test::SongFixture song;
    song.load(prepareKaraokeText(folder.read("Harbour - Song.kas")).text);
    song.playTo(5);
    EXPECT_EQ(song.host.shown.size(), 2U);
}

}  // namespace
}  // namespace cb

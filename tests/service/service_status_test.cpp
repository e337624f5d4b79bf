/*
 * Tests ServiceStatus, which keeps the status text fetched from the service and reads from it a
 * start message, a posting switch, a desist word, a filter day and offers of a newer version or
 * build. chooseStartMessage picks a message by a random fraction and records it in the options'
 * StartMsg and MsgCount, which limits repeats across starts; it also appends any update notice.
 * Free functions alongside it decide from day numbers whether the local filter file is outdated,
 * and whether a downloaded filter reply is usable.
 */
#include "service/service_status.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// Defaults for a program folder of /prog, whose start message links to the default homepage.
Options startOptions() {
    Options o;
    SetDefaults(o, "/prog");
    return o;
}

TEST(StartMessage, RepeatedMessageStopsOnceTheCountReachesFour) {
    ServiceStatus status;
    Options o = startOptions();
    o.MsgCount = 0;
    std::vector<bool> shown;
    // The same default message is shown on the first three starts and hidden on every later one,
    // as MsgCount counts up from 0.
    for (int start = 0; start < 6; ++start) shown.push_back(status.chooseStartMessage(o, 0.0).show);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, false}));
}

TEST(StartMessage, LinkComesOutOfTheTextAndDefaultsToTheHomepage) {
    ServiceStatus status;
    Options o = startOptions();
    StartMessage m = status.chooseStartMessage(o, 0.0);
    // The link in braces at the end of the default text is cut out, leaving the text before it
    // with its trailing blank.
    EXPECT_EQ(m.text, "Welcome to Cantabox. Visit our homepage ");
    EXPECT_EQ(m.link, "http://127.0.0.1:8642/cantabox/");

    // Messages come from msg[...] with | between choices; fraction 0.0 picks the first choice and
    // 0.99 the second, and a choice without braces falls back to the default homepage link.
    status.setStatusText("x msg[No link here|Other {http://127.0.0.1/o}] y");
    m = status.chooseStartMessage(o, 0.0);
    EXPECT_EQ(m.text, "No link here");
    EXPECT_EQ(m.link, "http://127.0.0.1:8642/cantabox/");
    m = status.chooseStartMessage(o, 0.99);
    EXPECT_EQ(m.text, "Other ");
    EXPECT_EQ(m.link, "http://127.0.0.1/o");
}

TEST(StartMessage, ANewMessageRestartsTheCount) {
    ServiceStatus status;
    Options o = startOptions();
    o.MsgCount = 9;
    status.setStatusText("msg[Fresh news]");
    StartMessage m = status.chooseStartMessage(o, 0.0);
    // A text that differs from the stored StartMsg replaces it and resets MsgCount to 0, so it is
    // shown even though the old count was 9.
    EXPECT_EQ(o.MsgCount, 0);
    EXPECT_EQ(o.StartMsg, "Fresh news");
    EXPECT_TRUE(m.show);
    // The same message again only counts up.
    status.chooseStartMessage(o, 0.0);
    EXPECT_EQ(o.MsgCount, 1);
}

TEST(StartMessage, AnUpdateNoticeIsAlwaysShown) {
    ServiceStatus status;
    Options o = startOptions();
    o.MsgCount = 10;
    status.setUpdateNotice("\r\nUpdate 143 available");
    StartMessage m = status.chooseStartMessage(o, 0.0);
    // An update notice forces show even with MsgCount at 10, and it is appended after the chosen
    // text.
    EXPECT_TRUE(m.show);
    EXPECT_TRUE(m.text.ends_with("\r\nUpdate 143 available"));
}

TEST(Desist, MatchesExactCaseOnly) {
    ServiceStatus status;
    EXPECT_FALSE(status.desist());
    // Only the lowercase word desist counts; the capitalised form does not.
    status.setStatusText("fil[1] Desist");
    EXPECT_FALSE(status.desist());
    status.setStatusText("fil[1] desist");
    EXPECT_TRUE(status.desist());
}

struct VersionCase {
    const char* name;
    const char* statusText;
    bool asks;
};

class VersionQuestion : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionQuestion, AsksOnlyForAnotherVersionOfTwoCharactersOrMore) {
    ServiceStatus status;
    status.setStatusText(GetParam().statusText);
    // The ver[...] value is compared as a string with the program's code: it must have at least
    // two characters and differ from that code, the tag matches in lowercase only, and the value
    // ends at the first ].
    EXPECT_EQ(status.newerVersionOffered(programVersionCode("1.08")), GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(
    StatusFile, VersionQuestion,
    testing::Values(VersionCase{"SameVersion", "fil[46000]ver[018]msg[x]", false},
                    VersionCase{"NewerVersion", "fil[46000]ver[019]msg[x]", true},
                    VersionCase{"OneCharacterNamesNone", "ver[9]", false},
                    VersionCase{"CaseIgnored", "VER[018]", false},
                    VersionCase{"NoField", "fil[46000]", false},
                    VersionCase{"ValueEndsAtTheFirstBracket", "ver[018]]9]", false}),
    test::CaseName());

TEST(ProgramVersion, CodeTakesTheFirstDigitOfMajorAndMinorNumbers) {
    // A leading 0, then the first digit of the major number, then the first digit of the minor
    // number read as a number: 08 counts as 8 and 15 gives 1, and a missing minor counts as 0.
    EXPECT_EQ(programVersionCode("1.08"), "018");
    EXPECT_EQ(programVersionCode("2.15"), "021");
    EXPECT_EQ(programVersionCode("3"), "030");
}

struct BuildCase {
    const char* name;
    const char* statusText;
    const char* notice;
};

class UpdateNotice : public testing::TestWithParam<BuildCase> {};

TEST_P(UpdateNotice, OnlyABuildAboveTheProgramsOwn) {
    ServiceStatus status;
    status.setStatusText(GetParam().statusText);
    // Only a numeric build[...] above 142 yields the notice, which begins with CR LF; an equal,
    // lower, non-numeric or missing build yields an empty string, and text like build 900 without
    // brackets is not read.
    EXPECT_EQ(status.updateNoticeFor(142), GetParam().notice);
}

INSTANTIATE_TEST_SUITE_P(StatusFile, UpdateNotice,
                         testing::Values(BuildCase{"SameBuild", "fil[1]build[142]", ""},
                                         BuildCase{"NewerBuild", "fil[1]build[143]",
                                                   "\r\nUpdate 143 available"},
                                         BuildCase{"OlderBuild", "build[99]", ""},
                                         BuildCase{"NotANumber", "build[soon]", ""},
                                         BuildCase{"NoField", "fil[1] msg[build 900]", ""}),
                         test::CaseName());

TEST(StatusFile, ErrorRepliesAndEmptyOnesAreNotRead) {
    ServiceStatus status;
    EXPECT_FALSE(status.answered());
    status.setStatusText("<html><body>500 Internal Server ERROR</body></html>");
    // An error page is not taken as a status file, so nothing from it is used.
    EXPECT_FALSE(status.answered());
    status.setStatusText("fil[45000] noposting");
    EXPECT_TRUE(status.answered());
    EXPECT_TRUE(status.postingDisabled());
    EXPECT_EQ(status.filterDay(), 45000);
    // Each setStatusText replaces the whole state: a non-numeric fil value gives day 0, and
    // noposting from the previous text no longer applies.
    status.setStatusText("fil[x] msg[hello]");
    EXPECT_EQ(status.filterDay(), 0);
    EXPECT_FALSE(status.postingDisabled());
}

TEST(FilterFreshness, DownloadsWhenTheLocalFileIsNotNewerThanTheServicesFilters) {
    const int today = 46000;
    // The file is outdated when the local day is at most the service's day, unless the local day
    // lies after today.
    EXPECT_TRUE(filtersOutdated(45990, today, 45995));
    EXPECT_TRUE(filtersOutdated(45995, today, 45995));
    EXPECT_FALSE(filtersOutdated(45996, today, 45995));
    // A file dated in the future (a wrong clock) is never replaced.
    EXPECT_FALSE(filtersOutdated(46001, today, 46005));
    // No filter file: any filter day after 2002 downloads; none does not.
    EXPECT_TRUE(filtersOutdated(kMissingFiltersDay, today, 37258));
    EXPECT_FALSE(filtersOutdated(kMissingFiltersDay, today, 0));
}

TEST(FilterFreshness, DayNumbersCountFromTheEndOf1899) {
    using namespace std::chrono;
    EXPECT_EQ(dayNumber(sys_days{year{1970} / 1 / 1}), 25569);
    // Day numbers count whole days, so 23 hours into a day still give that day's number.
    EXPECT_EQ(dayNumber(sys_days{year{2002} / 1 / 1} + hours{23}), kMissingFiltersDay);
}

TEST(FilterDownload, OnlyALongReplyWithoutErrorIsAFilterFile) {
    // A reply counts as a filter file only if it is longer than 5000 bytes and does not contain
    // error; an empty reply fails the length test.
    EXPECT_FALSE(filterReplyAccepted(std::string(5000, 'f')));
    EXPECT_TRUE(filterReplyAccepted(std::string(5001, 'f')));
    EXPECT_FALSE(filterReplyAccepted(std::string(6000, 'f') + "error"));
    EXPECT_FALSE(filterReplyAccepted(""));
}

}  // namespace
}  // namespace cb

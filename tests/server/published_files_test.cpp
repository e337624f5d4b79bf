/*
 * Tests the texts the service publishes for the program. The status file is built from stored
 * settings, and a value check keeps a stored value from misleading the program. The day serial
 * stamps dates, and the scrambled filter file is padded to a minimum and cut to a maximum. The
 * filter files are read back with descrambleFilters and splitFilterList, just as the program reads
 * them.
 */
#include "server/published_files.h"

#include <gtest/gtest.h>

#include "base/filters_codec.h"
#include "base/strings.h"
#include "case_name.h"

namespace cb {
namespace {

TEST(StatusFile, FieldsAndWords) {
    // Even with no settings, the file holds the fil line, ended by CRLF.
    EXPECT_EQ(statusFileText({}), "fil[0]\r\n");
    const std::string text = statusFileText({{"message", "Hi|There {http://x.example/}"},
                                             {"version", "019"},
                                             {"build", "150"},
                                             {"posting", "off"},
                                             {"desist", "on"},
                                             {"filters_changed", "1009843200"}});  // 2002-01-01
    // 1009843200 s is 11688 whole days after 1970, and 25569 + 11688 = 37257.
    EXPECT_EQ(Between(text, "fil[", "]"), "37257");
    EXPECT_EQ(Between(text, "msg[", "]"), "Hi|There {http://x.example/}");
    EXPECT_EQ(Between(text, "ver[", "]"), "019");
    EXPECT_EQ(Between(text, "build[", "]"), "150");
    // posting "off" is written as the word "noposting", and desist "on" adds the word "desist".
    EXPECT_NE(text.find("noposting"), std::string::npos);
    EXPECT_NE(text.find("desist"), std::string::npos);
    // The word "error", in any case, must not appear anywhere in the file.
    EXPECT_EQ(findNoCase(text, "error"), npos);
}

TEST(StatusFile, AValueThatWouldMisleadTheProgramIsLeftOut) {
    const std::string text = statusFileText({{"message", "Fixed an error]"}, {"posting", "on"}});
    // The message holds both ']' and "error", so it is left out; with posting on, nothing else is
    // written, and the text equals that of no settings.
    EXPECT_EQ(text, "fil[0]\r\n");
}

struct ValueCase {
    std::string name;
    std::string value;
    bool taken;
};

class StatusValues : public testing::TestWithParam<ValueCase> {};

TEST_P(StatusValues, AreCheckedBeforeTheyAreStored) {
    // statusValueProblem names a problem, or is empty when the value can be stored.
    EXPECT_EQ(!statusValueProblem(GetParam().value).has_value(), GetParam().taken);
}

// These cases refuse a ']', "error" in any case, the words noposting and desist, a line break and
// bytes that are not UTF-8; an empty value is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusValues,
    testing::Values(ValueCase{"Message", "New filters! {http://x.example/}", true},
                    ValueCase{"Empty", "", true}, ValueCase{"ClosingBracket", "a]b", false},
                    ValueCase{"ErrorInAnyCase", "No ERRORs today", false},
                    ValueCase{"NoPostingWord", "noposting", false},
                    ValueCase{"DesistWord", "Desist", false},
                    ValueCase{"TwoLines", "a\r\nb", false}, ValueCase{"NotUtf8", "caf\xE9", false}),
    test::CaseName());

TEST(DateSerial, CountsFromTheLastDaysOf1899) {
    // Each 86400 seconds is one day, and the division rounds down, so one second before the epoch
    // falls on the day before 25569.
    EXPECT_EQ(dateSerial(0), 25569);
    EXPECT_EQ(dateSerial(86399), 25569);
    EXPECT_EQ(dateSerial(86400), 25570);
    EXPECT_EQ(dateSerial(-1), 25568);
}

// Builds count filters as triples of domain, start marker and end marker; markerLength lengthens
// each start marker, making the file as large as a test needs.
std::vector<std::string> filtersOf(int count, std::size_t markerLength) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
        list.push_back("site" + std::to_string(i) + ".example");
        list.push_back("<div id=\"" + std::string(markerLength, 's') + std::to_string(i) + "\">");
        list.push_back("</div><!--" + std::to_string(i) + "-->");
    }
    return list;
}

TEST(FilterFile, AShortListIsPaddedSoTheProgramTakesIt) {
    const std::vector<std::string> list = filtersOf(2, 4);
    const std::optional<std::string> file = filterFileText(list);
    ASSERT_TRUE(file);
    // A list of two short filters is padded up to at least kMinFilterFileLength.
    EXPECT_GE(file->size(), kMinFilterFileLength);
    const std::vector<std::string> read = splitFilterList(descrambleFilters(*file));
    ASSERT_EQ(read.size() % 3, 0u);
    // The given filters come back first, unchanged and in order.
    EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + 6), list);
    // The filler can never match: its domain cannot occur in an address, and
    // no entry is empty (an empty one would match every search result).
    for (std::size_t i = 6; i < read.size(); ++i) {
        EXPECT_FALSE(read[i].empty());
        EXPECT_NE(read[i].find('<'), std::string::npos);
    }
}

TEST(FilterFile, WhatDoesNotFitIsLeftOutWholeFiltersAtATime) {
    // 200 filters with 200-byte markers cannot all fit in one file.
    const std::vector<std::string> list = filtersOf(200, 200);
    const std::optional<std::string> file = filterFileText(list);
    ASSERT_TRUE(file);
    const std::vector<std::string> read = splitFilterList(descrambleFilters(*file));
    ASSERT_EQ(read.size() % 3, 0u);
    ASSERT_LT(read.size(), list.size());
    // What is kept is a prefix of the list, in whole triples.
    EXPECT_EQ(read, std::vector<std::string>(list.begin(), list.begin() + read.size()));
}

TEST(FilterFile, UnusableFiltersAreSkippedAndNoneGivesNothing) {
    std::vector<std::string> list = filtersOf(1, 4);
    // A domain with '|' and an empty domain are both skipped, so the file starts with
    // site0.example.
    list.insert(list.begin(), {"bad|domain.example", "<a>", "</a>"});
    list.insert(list.begin(), {"", "<b>", "</b>"});
    const std::vector<std::string> read = splitFilterList(descrambleFilters(*filterFileText(list)));
    EXPECT_EQ(read[0], "site0.example");
    // An empty list, or one with only unusable filters, gives no file at all.
    EXPECT_FALSE(filterFileText({}));
    EXPECT_FALSE(filterFileText({"", "", ""}));
}

}  // namespace
}  // namespace cb

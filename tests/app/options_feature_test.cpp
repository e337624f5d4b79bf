/*
 * Checks the free functions behind the options dialog against tables of inputs and expected
 * outputs, with no window. Each function turns typed or loaded values into what the form shows or
 * a request sends. The rows pin down the exact rules, odd input included.
 */
#include "app/options_feature.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(OptionsFeatureTest, ProxyPortKeepsOnlyItsDigits) {
    struct Case {
        const char* typed;
        std::int32_t port;
    };
    // Every non-digit, spaces and the minus sign included, is dropped and the remaining digits are
    // read. "80a8x0" gives 8080. A value above 65535, or one too long to read, gives 0, as does
    // text with no digits.
    const Case cases[] = {
        {"8080", 8080},      {"80a8x0", 8080}, {"", 0},      {"port", 0},
        {" 3 1 2 8 ", 3128}, {"65535", 65535}, {"65536", 0}, {"99999999999999999999", 0},
        {"-21", 21}};
    for (const Case& c : cases) EXPECT_EQ(proxyPortFromText(c.typed), c.port) << c.typed;
}

TEST(OptionsFeatureTest, ChosenKeywordGoesFirstAndFiveStay) {
    using List = std::vector<std::string>;
    struct Case {
        const char* name;
        List list;
        std::string chosen;
        List expected;
    };
    // The choice goes first and an exactly equal earlier entry is removed. The list is then cut to
    // five, so adding "f" to a-e drops "e". "Lyrics" and "lyrics" both stay because the match is
    // case-sensitive. An empty choice returns the list unchanged.
    const Case cases[] = {
        {"new one first", {"lyrics", "letras"}, "paroles", {"paroles", "lyrics", "letras"}},
        {"known one moves up",
         {"lyrics", "letras", "paroles"},
         "paroles",
         {"paroles", "lyrics", "letras"}},
        {"sixth keeps five", {"a", "b", "c", "d", "e"}, "f", {"f", "a", "b", "c", "d"}},
        {"exact comparison", {"Lyrics"}, "lyrics", {"lyrics", "Lyrics"}},
        {"empty choice leaves the list", {"a", "b"}, "", {"a", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keywordsAfterChoice(c.list, c.chosen), c.expected) << c.name;
}

TEST(OptionsFeatureTest, VersionReadsAsMajorAndMinorNumbers) {
    struct Case {
        const char* version;
        long long build;
        const char* label;
        const char* check;
    };
    // The part before the dot is the major number and the part after it is read as a number, so
    // "1.08" gives 1 and 8. Without a dot the minor is 0. The label puts 0. before the numbers and
    // the check string does not, and both end with the build.
    const Case cases[] = {
        {"1.08", 142, "Cantabox v 0.1.8 build 142", "1.8.142"},
        {"1.10", 7, "Cantabox v 0.1.10 build 7", "1.10.7"},
        {"2.00", 0, "Cantabox v 0.2.0 build 0", "2.0.0"},
        {"3", 5, "Cantabox v 0.3.0 build 5", "3.0.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programVersionLabel(c.version, c.build), c.label) << c.version;
        EXPECT_EQ(versionForCheck(c.version, c.build), c.check) << c.version;
    }
}

// Any reply other than "good" or "wrong", an empty one or an error page alike, maps to the same
// text number.
TEST(OptionsFeatureTest, LoginTestReplyChoosesTheText) {
    EXPECT_EQ(loginTestText("good"), 247);
    EXPECT_EQ(loginTestText("wrong"), 154);
    EXPECT_EQ(loginTestText(""), 157);
    EXPECT_EQ(loginTestText("<html>500</html>"), 157);
    EXPECT_EQ(loginOrAnonymous(""), "anonymous");
    EXPECT_EQ(loginOrAnonymous("singer"), "singer");
}

// Empty items between semicolons are dropped and the first keyword left is selected. SingleDir
// true shows as cache style 1. Posting fields are enabled for styles 1 and 2 and disabled for 0.
TEST(OptionsFeatureTest, FormShowsTheSettings) {
    Options options;
    SetDefaults(options, "/home/u/.local/share/cantabox");
    options.KeyWord = "lyrics;;letras;";
    options.ProxyPort = 3128;
    options.SingleDir = true;
    const OptionsForm form = formFromOptions(options);
    EXPECT_EQ(form.keywords, (std::vector<std::string>{"lyrics", "letras"}));
    EXPECT_EQ(form.keyword, "lyrics");
    EXPECT_EQ(form.ProxyPort, "3128");
    EXPECT_EQ(form.cacheStyle, 1);
    EXPECT_TRUE(postingFieldsEnabled(1));
    EXPECT_TRUE(postingFieldsEnabled(2));
    EXPECT_FALSE(postingFieldsEnabled(0));
}

}  // namespace
}  // namespace cb

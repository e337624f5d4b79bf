#include "settings/language.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "temp_folder.h"

namespace cb {
namespace {

Language withLines(const std::string& file) {
    Language language;
    language.loadText(file);
    return language;
}

TEST(LangText, LooksUpByNumberStrictlyInsideTheTable) {
    // Entry 0 is the character set; text n is entry n + 1.
    Language l = withLines("0\r\nzero\r\none\r\ntwo");
    EXPECT_EQ(l.LangText(0), "zero");
    EXPECT_EQ(l.LangText(1), "one");
    EXPECT_EQ(l.LangText(2), "two");
    EXPECT_EQ(l.LangText(3), "");  // the number is the highest index: no entry after it
    EXPECT_EQ(l.LangText(-1), "");
}

TEST(LangText, FillsParametersAndLineBreaks) {
    Language l = withLines("0\r\n%1 of %2 (%3) %1\r\nLine one/nLine two\r\n");
    EXPECT_EQ(l.LangText(0, "a", "b", "c"), "a of b (c) a");
    EXPECT_EQ(l.LangText(0, "^", "^", "^"), "%1 of %2 (%3) %1");
    EXPECT_EQ(l.LangText(0, "x"), "x of %2 (%3) x");
    // Parameters go in one after the other, so a "%2" given as the first is filled too.
    EXPECT_EQ(l.LangText(0, "%2", "y"), "y of y (%3) y");
    EXPECT_EQ(l.LangText(1), "Line one\r\nLine two");
    // A parameter's own "/n" is no line break: addresses stay whole.
    EXPECT_EQ(l.LangText(0, "http://host/news", "/n"),
              "http://host/news of /n (%3) http://host/news");
}

TEST(LangText, EmptyBeforeAnyFileIsRead) {
    Language l;
    l.resize(300);
    EXPECT_EQ(l.LangText(171), "");
}

TEST(Language, CharsetFromFirstLine) {
    EXPECT_EQ(withLines("204\r\nx\r\n").charset(), 204);
    EXPECT_EQ(withLines("Welcome to the file\r\nx\r\n").charset(), 0);
    EXPECT_EQ(withLines("").charset(), 0);
}

TEST(LanguageList, NamesFromFileNames) {
    EXPECT_EQ(languageNameFromFile("Langgerman.lng"), "German");
    EXPECT_EQ(languageNameFromFile("LangENGLISH.lng"), "English");
    EXPECT_EQ(languageNameFromFile("Langxx.lng"), "xx");
    EXPECT_EQ(languageNameFromFile("Lang.lng"), "");
    EXPECT_EQ(languageNameFromFile("notes.lng"), "");
}

TEST(LanguageList, CollectsTheFolder) {
    test::TempFolder dir;
    dir.write("LangEnglish.lng", "0\r\n");
    dir.write("Langgerman.lng", "0\r\n");
    dir.write("readme.txt", "");
    EXPECT_EQ(collectLanguages(dir.path()), (std::vector<std::string>{"English", "German"}));
    EXPECT_TRUE(collectLanguages(dir.file("missing")).empty());
}

// The shipped English file: every text any feature uses is there.
TEST(ShippedEnglish, HasTheFormatAndTheTextsInUse) {
    std::string text = getPhile(std::string(CANTABOX_TEST_LANG_DIR) + "/LangEnglish.lng");
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text.starts_with("0\r\n"));
    Language l = withLines(text);
    EXPECT_GT(l.highestEntry(), 300u);
    for (int number :
         {7, 42, 58, 59, 72, 105, 106, 161, 162, 163, 171, 174, 237, 243, 265, 272, 277})
        EXPECT_FALSE(l.LangText(number).empty()) << number;
    EXPECT_NE(l.LangText(59, "61").find("61"), std::string::npos);
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1);  // CR LF line ends
}

}  // namespace
}  // namespace cb

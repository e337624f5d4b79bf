/*
 * Tests that rewriting a visualiser message file replaces only the message00 text line with the
 * trimmed new value, that an unusable file falls back to the default content, and that the result
 * is written to disk. withText builds each expected result from the default content, so these
 * tests follow whatever that default holds.
 */
#include "detect/visualiser_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "temp_folder.h"

namespace cb {
namespace {

std::string withText(const std::string& value) {
    std::string expected = defaultVisualiserMessageFile();
    const std::string old = "text= I know all about you ";
    return expected.replace(expected.find(old), old.size(), "text=" + value);
}

TEST(VisualiserMessage, ReplacesOnlyTheMessageTextTrimmed) {
    EXPECT_EQ(rewriteVisualiserMessage(defaultVisualiserMessageFile(), "  Hey Jude  "),
              withText("Hey Jude"));
    // Other sections, an earlier "text=" and the file's own values stay.
    const std::string custom =
        "[message01]\r\ntext=other\r\n[message00]\r\nsize=40\r\ntext=old\r\nfont=1   ";
    EXPECT_EQ(rewriteVisualiserMessage(custom, "new"),
              "[message01]\r\ntext=other\r\n[message00]\r\nsize=40\r\ntext=new\r\nfont=1");
}

TEST(VisualiserMessage, UnusableFilesGetTheDefaultContentWithTheLine) {
    const std::string longFile = "[message00]\r\ntext=x\r\n" + std::string(10000, 'a');
    // The four inputs fail in different ways: empty, no CRLF line ends, no message00 section, and
    // a length over the limit.
    for (const std::string& unusable :
         {std::string(), std::string("[message00] text=missing line end"),
          std::string("[font00]\r\nface=tahoma\r\n"), longFile})
        EXPECT_EQ(rewriteVisualiserMessage(unusable, "Line"), withText("Line")) << unusable;
    // Exactly at the limit is still the user's file.
    const std::string atLimit = "[message00]\r\ntext=x\r\n" + std::string(10000 - 21, 'a');
    // The prefix is 21 characters, so atLimit is exactly 10000 long and longFile is 10021. Only
    // longFile falls back to the default. The 19 characters checked are "[message00]\r\ntext=y".
    EXPECT_EQ(rewriteVisualiserMessage(atLimit, "y").substr(0, 19), "[message00]\r\ntext=y");
}

TEST(VisualiserMessage, WritesTheFileInPlace) {
    test::TempFolder dir;
    const std::string path = dir.file("milk_msg.ini");
    // The file exists but is empty, so the first write starts from the default content. The second
    // write then rewrites the file the first one produced.
    dir.write("milk_msg.ini", "");
    ASSERT_TRUE(writeVisualiserMessage(path, "First line"));
    EXPECT_EQ(getPhile(path), withText("First line"));
    ASSERT_TRUE(writeVisualiserMessage(path, "Second"));
    EXPECT_EQ(getPhile(path), withText("Second"));
}

}  // namespace
}  // namespace cb

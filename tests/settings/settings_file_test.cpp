/*
 * Tests reading and writing the settings file. SetDefaults fills Options for a program folder,
 * parseSettings reads [Key] value lines into it, applyLoadFixups mends out-of-range or outdated
 * values, and formatSettings writes the sections back out. LoadOptions and SaveOptions apply these
 * to a file under a folder: load fix-ups run only when a file was read, and a save writes a
 * temporary file and renames it into place with owner-only permissions. The cases cover lenient
 * number parsing, flag spellings, legacy keys, mixed legacy and UTF-8 encodings, range checks and
 * a byte-for-byte round trip.
 */
#include "settings/settings_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

#include "case_name.h"

#include "base/strings.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::TempFolder;

const std::string kFolder = "/prog";

Options defaults() {
    Options o;
    SetDefaults(o, kFolder);
    return o;
}

// Loads from text alone: the text is parsed over the defaults, then the fix-ups run, with no file
// involved.
Options loaded(const std::string& text) {
    Options o = defaults();
    parseSettings(text, o);
    applyLoadFixups(o, kFolder);
    return o;
}

TEST(SetDefaults, GivesTheTableDefaults) {
    Options o = defaults();
    EXPECT_EQ(o.KeyWord, "lyrics;letras;songtexte;paroles;");
    EXPECT_EQ(o.CachePath, "/prog/lyrics/");
    EXPECT_EQ(o.WriteFile, "/prog/nowplaying.txt");
    EXPECT_EQ(o.Login, "anonymous");
    // The default password has eight characters; its content is not checked.
    EXPECT_EQ(o.Password.size(), 8u);
    EXPECT_TRUE(o.IsNetwork);
    EXPECT_TRUE(o.AllowUnknown);
    EXPECT_EQ(o.KarWidth, 6000);
    EXPECT_EQ(o.RedirectStrings, "page not found;");
    EXPECT_EQ(o.Language, "English");
    EXPECT_EQ(o.StartMsg,
              "Welcome to Cantabox. Visit our homepage {http://127.0.0.1:8642/cantabox/}");
    EXPECT_FALSE(o.FontName.has_value());  // a design value until the file sets it
}

struct LoadCase {
    const char* name;
    const char* file;
    // A check run on the loaded Options, since each case looks at different fields.
    std::function<bool(const Options&)> holds;
};

class LoadOptionsTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadOptionsTest, AppliesTheRules) {
    const LoadCase& c = GetParam();
    // The file text is printed on failure, so a failing case shows its input.
    EXPECT_TRUE(c.holds(loaded(c.file))) << c.file;
}

// Worked rules: a flag is true only for the number 1 (1.0 counts, a later -1 makes it false, a
// word keeps the default); Numerize floors, so -2.5 gives -3 and 12.9px gives 12; KarTop 0,
// KarWidth 499 and KarHeight 99 become 500, 6000 and 200; whole-number fields round halves to
// even, so 1002.5 gives 1002 and 1003.5 gives 1004; of filternumbers and FilterDigits, the later
// line wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOptionsTest,
    testing::Values(
        LoadCase{"emptyKeyWordLineSkipped", "[KeyWord] \r\n",
                 [](const Options& o) { return o.KeyWord == "lyrics;letras;songtexte;paroles;"; }},
        LoadCase{"flagMinusOneIsFalse", "[ReCheck] 1\r\n[ReCheck] -1",
                 [](const Options& o) { return !o.ReCheck; }},
        LoadCase{"flagOneIsTrue", "[ReCheck] 1", [](const Options& o) { return o.ReCheck; }},
        LoadCase{"flagWordLeavesDefault", "[ReCheck] yes",
                 [](const Options& o) { return !o.ReCheck; }},
        LoadCase{"flagOnePointZeroIsTrue", "[SingleDir] 1.0",
                 [](const Options& o) { return o.SingleDir; }},
        LoadCase{"keysIgnoreCase", "[FONTSIZE] 14\r\n[fontname] Serif",
                 [](const Options& o) { return o.FontSize == 14.0F && o.FontName == "Serif"; }},
        LoadCase{"numerizeTakesPartBeforeDot", "[Left] 12.9px",
                 [](const Options& o) { return o.Left == 12.0F; }},
        LoadCase{"numerizeOfWordIsZero", "[Left] abc",
                 [](const Options& o) { return o.Left == 0.0F; }},
        LoadCase{"numerizeFloorsNumbers", "[Top] -2.5",
                 [](const Options& o) { return o.Top == -3.0F; }},
        LoadCase{"karTopZeroBecomes500", "[KarTop] 0",
                 [](const Options& o) { return o.KarTop == 500; }},
        LoadCase{"karWidth499Becomes6000", "[KarWidth] 499",
                 [](const Options& o) { return o.KarWidth == 6000; }},
        LoadCase{"karHeightBelow100Becomes200", "[KarHeight] 99",
                 [](const Options& o) { return o.KarHeight == 200; }},
        LoadCase{"languageEnIsEnglish", "[Language] en",
                 [](const Options& o) { return o.Language == "English"; }},
        LoadCase{"oldRedirectDefaultRewritten", "[RedirectStrings] 404;Page Not Found;",
                 [](const Options& o) { return o.RedirectStrings == "page not found;"; }},
        LoadCase{"legacyFilterNumbersThenNewKey", "[filternumbers] 1\r\n[FilterDigits] 2",
                 [](const Options& o) { return o.FilterDigits == 2; }},
        LoadCase{"newKeyThenLegacyFilterNumbers", "[FilterDigits] 2\r\n[filternumbers] 1",
                 [](const Options& o) { return o.FilterDigits == 1; }},
        LoadCase{"commasKeptWhole", "[Ignored] a,b;c",
                 [](const Options& o) { return o.Ignored == "a,b;c"; }},
        LoadCase{"sectionTitleChangesNothing", "Karaoke related\r\n\r\nno bracket here",
                 [](const Options& o) { return o.Login == "anonymous" && o.KarLeft == 500; }},
        LoadCase{"wholeRoundsHalvesToEven", "[KarLeft] 1002.5\r\n[KarTop] 1003.5",
                 [](const Options& o) { return o.KarLeft == 1002 && o.KarTop == 1004; }},
        LoadCase{"charsetOutOfRangeLeftAlone", "[FontCharset] 256",
                 [](const Options& o) { return o.FontCharset == 0; }},
        LoadCase{"sixteenBitOverflowLeftAlone", "[KarStats] 40000",
                 [](const Options& o) { return o.KarStats == 0; }},
        LoadCase{"emptyCachePathBecomesDefault", "[CachePath] ",
                 [](const Options& o) { return o.CachePath == "/prog/lyrics/"; }},
        LoadCase{"textIsTrimmed", "[Login]   someone  ",
                 [](const Options& o) { return o.Login == "someone"; }},
        LoadCase{"valueAfterFirstBracket", "[StartMsg] Hi [there] {x}",
                 [](const Options& o) { return o.StartMsg == "Hi [there] {x}"; }},
        LoadCase{"decimalKind", "[MilkDropNudge] 1.5",
                 [](const Options& o) { return o.MilkDropNudge == 1.5F; }},
        LoadCase{"decimalWordLeftAlone", "[MilkDropNudge] soon",
                 [](const Options& o) { return o.MilkDropNudge == 2.0F; }},
        LoadCase{"lfOnlyLineEnds", "[Login] a\n[KarStats] 3\n",
                 [](const Options& o) { return o.Login == "a" && o.KarStats == 3; }},
        LoadCase{"unknownKeysIgnored", "[NoSuchKey] 1\r\n[ProxyPort] 8080",
                 [](const Options& o) { return o.ProxyPort == 8080; }},
        LoadCase{"lyricsApiOnByDefault", "",
                 [](const Options& o) {
                     // An empty file leaves the lyrics API on at its default address.
                     return o.UseLyricsApi && o.LyricsApi == "https://lrclib.net/";
                 }},
        // An empty address switches the lyrics API off, so it has to survive a save.
        LoadCase{"emptyLyricsApiSwitchesItOff", "[LyricsApi] \r\n",
                 [](const Options& o) { return o.LyricsApi.empty(); }},
        LoadCase{"lyricsApiGetsItsSlashAndCanBeTurnedOff",
                 "[LyricsApi] http://127.0.0.1:9/lrc\r\n[UseLyricsApi] 0",
                 [](const Options& o) {
                     // A trailing slash is added to the address, and UseLyricsApi 0 turns the API
                     // off while keeping the address.
                     return o.LyricsApi == "http://127.0.0.1:9/lrc/" && !o.UseLyricsApi;
                 }},
        LoadCase{"baseUrlGetsItsSlash", "[ServiceRoot] http://127.0.0.1:9000",
                 [](const Options& o) { return o.ServiceRoot == "http://127.0.0.1:9000/"; }},
        LoadCase{"binaryGarbageIsHarmless", "\x01\xff[\x80]\xfe\r\n[Login] \xe9t\xe9",
                 [](const Options& o) { return o.Login == "\xe9t\xe9"; }}),
    test::CaseName());

struct NumerizeCase {
    const char* text;
    double expected;
};

TEST(Numerize, IsLenientAndNeverFails) {
    // Numerize reads a leading number, floors it, and yields 0 for anything it cannot read: 1,5
    // stops at the comma and gives 1, .5 and - give 0, 1e3 is read with its exponent as 1000, and
    // 1e999 gives 0.
    const NumerizeCase cases[] = {
        {"12", 12},     {" 12 ", 12}, {"12.9", 12}, {"-1.5", -2},  {"1,5", 1},
        {"12.9px", 12}, {"abc", 0},   {"", 0},      {"1e3", 1000}, {"7,x", 7},
        {"x,7", 0},     {".5", 0},    {"-", 0},     {"1e999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Numerize(c.text), c.expected) << '"' << c.text << '"';
}

TEST(FormatSettings, WritesSectionsAndKeysInTableOrder) {
    Options o = defaults();
    o.FontName = "Sans";
    o.FontSize = 10.5F;
    o.Top = 100;
    o.Left = 200;
    o.Height = 6000;
    o.Width = 4500;
    o.Login = "";
    std::string text = formatSettings(o, true);
    // FontSize 10.5 is written as 10, and the first title is followed by a blank line before its
    // first key.
    EXPECT_TRUE(text.starts_with("Appearance related\r\n\r\n[FontName] Sans\r\n[FontSize] 10\r\n"));
    EXPECT_NE(text.find("[Top] 100\r\n[Left] 200\r\n[Height] 6000\r\n[Width] 4500\r\n"), npos);
    // A later section has its blank line before the title and its first key right after it.
    EXPECT_NE(text.find("[WrapToolbar] 0\r\n\r\nLyrics downloading related\r\n[FilterDigits] 0"),
              npos);
    // An empty value still writes its key, followed by a blank.
    EXPECT_NE(text.find("[Login] \r\n"), npos);
    EXPECT_NE(text.find("[MilkDropNudge] 2\r\n"), npos);
    EXPECT_NE(text.find("\r\nExtra Options\r\n"), npos);
    EXPECT_LT(text.find("Extra Options"), text.find("Web addresses"));
    // The legacy name filternumbers is read but never written.
    EXPECT_EQ(text.find("filternumbers"), npos);

    const char* order[] = {"Appearance related", "Lyrics downloading related",
                           "Karaoke related",    "Other",
                           "Extra Options",      "Web addresses"};
    // While last is still 0, a title may sit at the very start of the text with no CR LF before
    // it, so only then does the plain find serve as a fallback.
    std::size_t last = 0;
    for (const char* title : order) {
        std::size_t at = text.find(std::string("\r\n") + title + "\r\n");
        if (last == 0 && at == npos) at = text.find(title);
        ASSERT_NE(at, npos) << title;
        EXPECT_GE(at, last) << title;
        last = at;
    }
}

TEST(FormatSettings, LeavesGeometryOutUnlessNormal) {
    Options o = defaults();
    o.Top = 100;
    // Passing false leaves the geometry keys out entirely, even though Top was set.
    std::string text = formatSettings(o, false);
    for (const char* key : {"[Top]", "[Left]", "[Height]", "[Width]"})
        EXPECT_EQ(text.find(key), npos);
}

// The round trip compares the saved text rather than fields, so any key that does not parse back,
// or that a fix-up changes, shows up as a difference.
TEST(FormatSettings, RoundTripsEveryKey) {
    Options o = defaults();
    o.FontName = "DejaVu Sans";
    o.FontSize = 12;
    o.FontColor = 0x123456;
    o.Background = 0xFFFFFF;
    o.Top = 15;
    o.Left = 30;
    o.Height = 7000;
    o.Width = 5000;
    o.Compact = true;
    o.FilterDigits = 2;
    // Commas and semicolons in a value must survive the round trip intact.
    o.ProxyPassword = "p,w;x";
    o.KBarAlign = 1;
    o.MilkDropNudge = 1.5F;
    o.MsgCount = 3;
    o.ServiceRoot = "http://127.0.0.1:1/";
    Options back = loaded(formatSettings(o, true));
    EXPECT_EQ(formatSettings(back, true), formatSettings(o, true));
}

TEST(SettingsFile, MissingFileKeepsDefaultsAndNoFixups) {
    TempFolder dir;
    Options o = defaults();
    o.KarTop = 0;  // would be mended by the fix-ups of a loaded file
    // Without a settings file, LoadOptions returns false and leaves o unchanged.
    EXPECT_FALSE(LoadOptions(o, dir.path()));
    EXPECT_EQ(o.KarTop, 0);
}

TEST(SettingsFile, SaveIsOwnerOnlyAndLoadsBack) {
    TempFolder dir;
    Options o = defaults();
    o.ProxyPassword = "secret";
    ASSERT_TRUE(SaveOptions(o, dir.path(), true));
    struct stat st {};
    ASSERT_EQ(::stat(settingsPath(dir.path()).c_str(), &st), 0);
    // Only the owner's read and write bits may be set on the saved file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Options back;
    SetDefaults(back, dir.path());
    // Clearing the password first shows that the value comes from the file and not from the
    // defaults.
    back.ProxyPassword.clear();
    EXPECT_TRUE(LoadOptions(back, dir.path()));
    EXPECT_EQ(back.ProxyPassword, "secret");
}

TEST(SettingsFile, FailedSaveLeavesWhatWasThereAndNoTemporaryFile) {
    TempFolder dir;
    // A folder in the file's place makes the rename fail.
    std::filesystem::create_directory(dir.file("settings.txt"));
    dir.write("settings.txt/inside", "keep");
    // The save fails, the folder's contents stay untouched, and no file with the temporary prefix
    // is left behind.
    EXPECT_FALSE(SaveOptions(defaults(), dir.path(), true));
    EXPECT_EQ(dir.read("settings.txt/inside"), "keep");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".cantabox-")) << entry.path();
}

TEST(SettingsFile, ReadsALegacyWesternFile) {
    TempFolder dir;
    // A file that is not valid UTF-8 is read as a Western single-byte encoding and converted to
    // UTF-8, including the quote bytes.
    dir.write("settings.txt", "[Login] Jos\xE9\r\n[StartMsg] \x93quoted\x94\r\n");
    Options o = defaults();
    LoadOptions(o, dir.path());
    EXPECT_EQ(o.Login, "Jos\xC3\xA9");
    EXPECT_EQ(o.StartMsg, "\xE2\x80\x9Cquoted\xE2\x80\x9D");
}

// One stray Latin-1 byte garbles its own line only: the UTF-8 lines keep
// their values, and saving writes them back unchanged.
TEST(SettingsFile, OneStrayByteSparesTheUtf8Lines) {
    TempFolder dir;
    dir.write("settings.txt",
              "[ProxyUserName] M\xC3\xBCsik\r\n[CachePath] /home/j\xC3\xB6rg/lyrics\r\n"
              "[Login] Jos\xE9\r\n[ProxyPassword] p\xC3\xA4ss\r\n");
    Options o = defaults();
    LoadOptions(o, dir.path());
    EXPECT_EQ(o.ProxyUserName, "M\xC3\xBCsik");
    EXPECT_EQ(o.CachePath, "/home/j\xC3\xB6rg/lyrics");
    EXPECT_EQ(o.ProxyPassword, "p\xC3\xA4ss");
    EXPECT_EQ(o.Login, "Jos\xC3\xA9");  // the stray line, read as Western
    // Saving writes UTF-8, so the converted stray line is now stored as UTF-8 too.
    ASSERT_TRUE(SaveOptions(o, dir.path(), true));
    const std::string saved = dir.read("settings.txt");
    EXPECT_NE(saved.find("[ProxyUserName] M\xC3\xBCsik\r\n"), npos);
    EXPECT_NE(saved.find("[Login] Jos\xC3\xA9\r\n"), npos);
}

struct RangeCase {
    std::string name;
    std::string line;
    // Top and Width have no value by default, so an empty optional means the line was ignored.
    std::optional<float> fontSize, top, width;
};

class SettingsRanges : public testing::TestWithParam<RangeCase> {};

// Values out of their range are ignored, so the window always fits a screen.
TEST_P(SettingsRanges, OutOfRangeValuesKeepTheDefault) {
    TempFolder dir;
    dir.write("settings.txt", GetParam().line);
    Options o = defaults();
    LoadOptions(o, dir.path());
    EXPECT_EQ(o.FontSize, GetParam().fontSize);
    EXPECT_EQ(o.Top, GetParam().top);
    EXPECT_EQ(o.Width, GetParam().width);
    // Formatting must not throw, whatever values survived loading.
    EXPECT_NO_THROW(formatSettings(o, true));
}

// FontSize refuses 1e30 and 0, Top refuses 1e14 but accepts -1500, and Width refuses -20; each
// refused value keeps the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRanges,
    testing::Values(RangeCase{"hugeFontSize", "[FontSize] 1e30", defaults().FontSize, {}, {}},
                    RangeCase{"zeroFontSize", "[FontSize] 0", defaults().FontSize, {}, {}},
                    RangeCase{"usualFontSize", "[FontSize] 12", 12.0F, {}, {}},
                    RangeCase{"hugeTop", "[Top] 1e14", defaults().FontSize, {}, {}},
                    RangeCase{"negativeTop", "[Top] -1500", defaults().FontSize, -1500.0F, {}},
                    RangeCase{"negativeWidth", "[Width] -20", defaults().FontSize, {}, {}},
                    RangeCase{"usualWidth", "[Width] 6000", defaults().FontSize, {}, 6000.0F}),
    test::CaseName());

TEST(SettingsFile, OverlongLinesAreReadWhole) {
    TempFolder dir;
    std::string longValue(200000, 'x');
    // A 200000-byte value is read whole, and the line after it is still parsed.
    dir.write("settings.txt", "[Ignored] " + longValue + "\r\n[KarStats] 7");
    Options o = defaults();
    LoadOptions(o, dir.path());
    EXPECT_EQ(o.Ignored, longValue);
    EXPECT_EQ(o.KarStats, 7);
}

}  // namespace
}  // namespace cb

/*
 * Checks how the program names the running player and its song from window details.
 * songFromCaption turns a window class and caption into a player id and song text in "Artist -
 * Song" form, or no value when the window is not a player. Helpers cover the rest: stripping
 * play-state markers, choosing among players that share one window class, and walking the windows
 * that follow a given one. Others read a playing time from a caption and build song text from
 * label pairs, from a playback flag with artist and title, or from raw file tags. Each test feeds
 * plain values and compares the result.
 */
#include "detect/player_captions.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

struct CaptionCase {
    const char* name;
    const char* windowClass;
    const char* caption;
    const char* playerId;  // nullptr: the window counts as no player
    // Ignored when playerId is null; empty with an id means the player runs but shows no song.
    const char* songText;
};

class SongFromCaption : public testing::TestWithParam<CaptionCase> {};

TEST_P(SongFromCaption, GivesPlayerAndSongText) {
    const CaptionCase& c = GetParam();
    const std::optional<CaptionSong> found = songFromCaption(c.windowClass, c.caption);
    // A null expected id requires no value at all, not an empty song.
    if (c.playerId == nullptr) {
        EXPECT_FALSE(found.has_value());
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->playerId, c.playerId);
    EXPECT_EQ(found->songText, c.songText);
}

// Class names match in any case, and each class has its own caption rule. Play-state markers go
// but leave their blank; a caption prefix is dropped and " / " becomes " - "; an album and a
// trailing brand are cut; a swapped "Song - Artist" is turned round; a quoted song "by" an artist
// is reordered. A caption showing only the player's name or version means running with no song.
// The exception is the WMPlayerApp class, where it counts as no player, while "WMP Skin Host"
// still counts.
INSTANTIATE_TEST_SUITE_P(
    Players, SongFromCaption,
    testing::Values(
        CaptionCase{"winampCaptionAsIs", "Winamp v1.x", "Artist - Song", "amp2", "Artist - Song"},
        CaptionCase{"winampPausedKeepsSongAndBlank", "Winamp v1.x", "Artist - Song [Paused]",
                    "amp2", "Artist - Song "},
        CaptionCase{"winampStoppedMarkerAnyCase", "Winamp v1.x", "Artist - Song [STOPPED]", "amp2",
                    "Artist - Song "},
        CaptionCase{"winamp3", "STUDIO", "Artist - Song", "amp3", "Artist - Song"},
        CaptionCase{"foobarPlaying", "FOOBAR2000_CLASS", "Artist - Song", "foobar",
                    "Artist - Song"},
        CaptionCase{"foobarIdleShowsVersion", "FOOBAR2000_CLASS", "foobar2000 0.9", "foobar", ""},
        CaptionCase{"foobarBraceClassIdle", "{DA7CD0DE-1602-45e6-89A1-C2CA151E008E}",
                    "Foobar2000 v1.0", "foobar", ""},
        CaptionCase{"xmplay", "XMPLAY-MAIN", "Artist - Song", "xmplay", "Artist - Song"},
        CaptionCase{"jetAudioSlashBecomesDash", "COWON Jet-Audio MainWnd Class",
                    "jetAudio - Artist / Song", "jetaudio", "Artist - Song"},
        CaptionCase{"jetAudioIdle", "COWON Jet-Audio MainWnd Class", "COWON Media Center",
                    "jetaudio", ""},
        CaptionCase{"sonique", "Sonique Window Class", "Artist - Song", "sonique", "Artist - Song"},
        CaptionCase{"soniqueScarab", "Scarab WindowClass", "Artist - Song", "sonique",
                    "Artist - Song"},
        CaptionCase{"yahooDropsAlbumAndBrand", "YMPFrame",
                    "Artist - Album - Song - Yahoo! Music Jukebox", "yahoo", "Artist - Song"},
        CaptionCase{"yahooWithoutAlbum", "YMPFrame", "Artist - Song - Yahoo! Music", "yahoo",
                    "Artist - Song"},
        CaptionCase{"realPlayerSwapsSongAndArtist", "GeminiWindowClass",
                    "RealPlayer: Song - Artist", "real", "Artist - Song"},
        CaptionCase{"realPlayerWithoutDash", "GeminiWindowClass", "RealPlayer: Radio One", "real",
                    "Radio One"},
        CaptionCase{"wmpSkin", "WMP Skin Host", "Artist - Song - Windows Media Player", "wmp",
                    "Artist - Song"},
        CaptionCase{"wmpSkinIdle", "WMP Skin Host", "Windows Media Player", "wmp", ""},
        CaptionCase{"wmpMainWindowPlaying", "WMPlayerApp", "Artist - Song - Windows Media Player",
                    "wmp", "Artist - Song"},
        CaptionCase{"wmpMainWindowIdleIsNotRunning", "WMPlayerApp", "Windows Media Player", nullptr,
                    ""},
        CaptionCase{"musicMatchQuotedSongByArtist", "MMJB:MAINWND",
                    "\"Song\" by Artist - MUSICMATCH Jukebox", "mm", "Artist - Song"},
        CaptionCase{"musicMatchIdle", "MMJB:MAINWND", "MUSICMATCH Jukebox", "mm", ""},
        CaptionCase{"musicMatchWithoutQuotes", "MMJB:MAINWND", "Artist - Song", "mm",
                    "Artist - Song"},
        CaptionCase{"unknownClass", "Notepad", "Artist - Song", nullptr, ""},
        CaptionCase{"classIgnoresCase", "winamp V1.X", "Artist - Song", "amp2", "Artist - Song"}),
    test::CaseName());

// Only bracketed markers go, in any case and anywhere, and the blanks around them stay. "A - B
// [Paused] [paused][Stopped]" keeps the blank before the first marker and the one between the
// first two, leaving "A - B" and two blanks.
TEST(PlayStateMarkers, RemovesEveryMarkerIgnoringCase) {
    EXPECT_EQ(stripPlayStateMarkers("A - B [Paused] [paused][Stopped]"), "A - B  ");
    EXPECT_EQ(stripPlayStateMarkers("Paused - Stopped"), "Paused - Stopped");
}

// A window of the shared class is told apart by two answers it gives: 0 with 1 gives "itunes",
// 0x5010 with 1 gives "amp2", and 0x5010 with 0 gives "foobar". The "STUDIO" class splits on one
// flag between "ap" and "amp3".
TEST(WinampWindow, OwnerFollowsItsAnswers) {
    EXPECT_EQ(winampWindowPlayerId(0, 1), "itunes");
    EXPECT_EQ(winampWindowPlayerId(0x5010, 1), "amp2");
    EXPECT_EQ(winampWindowPlayerId(0x5010, 0), "foobar");
    EXPECT_EQ(studioPlayerId(true), "ap");
    EXPECT_EQ(studioPlayerId(false), "amp3");
}

struct FoobarWalkCase {
    const char* name;
    // Captions of the windows after the starting one, nearest first.
    std::vector<std::string> following;
    // Index into following of the window chosen, or nullopt when none is.
    std::optional<std::size_t> found;
};

class FoobarWalk : public testing::TestWithParam<FoobarWalkCase> {};

// Among the first four windows, only a caption with "foobar2000" and no "notification" is chosen.
// The fifth is taken whatever it shows unless it is a notification, in which case the sixth is
// chosen. Running out of windows before a choice gives nullopt.
TEST_P(FoobarWalk, FindsTheMainWindow) {
    EXPECT_EQ(findFoobarWindow(GetParam().following), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoobarWalk,
    testing::Values(
        FoobarWalkCase{"nextWindow", {"Artist - Song [foobar2000 v1.0]"}, 0},
        FoobarWalkCase{"skipsOthers", {"", "Desktop", "Artist - Song [foobar2000]"}, 2},
        FoobarWalkCase{
            "skipsNotification", {"foobar2000 notification", "Artist - Song [foobar2000]"}, 1},
        FoobarWalkCase{"fifthStepTakenWhateverItShows", {"a", "b", "c", "d", "e", "f"}, 4},
        FoobarWalkCase{"fifthStepNotificationGoesOn", {"a", "b", "c", "d", "notification", "f"}, 5},
        FoobarWalkCase{"zOrderEndsFirst", {"a", "b"}, std::nullopt},
        FoobarWalkCase{"noWindowAfter", {}, std::nullopt}),
    test::CaseName());

struct JetAudioTimeCase {
    const char* name;
    const char* caption;
    std::optional<int> seconds;
};

class JetAudioTime : public testing::TestWithParam<JetAudioTimeCase> {};

TEST_P(JetAudioTime, ReadsPlayingTime) {
    // The time sits in square brackets with two characters for minutes, a blank allowed in place
    // of the first. "[02:15]" and "[ 2:15]" both give 2 * 60 + 15 = 135, while "[2:15]", round
    // brackets or a caption without the "jetAudio - " prefix give nullopt.
    EXPECT_EQ(jetAudioPositionSeconds(GetParam().caption), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JetAudioTime,
    testing::Values(
        JetAudioTimeCase{"minutesAndSeconds", "jetAudio - Artist / Song [02:15]", 135},
        JetAudioTimeCase{"blankBeforeMinutes", "jetAudio - Artist / Song [ 2:15]", 135},
        JetAudioTimeCase{"singleDigitMinuteIsNoNumber", "jetAudio - Artist / Song [2:15]",
                         std::nullopt},
        JetAudioTimeCase{"noBrackets", "jetAudio - Artist / Song", std::nullopt},
        // The search starts at the 13th character, past "jetAudio - ".
        JetAudioTimeCase{"bracketInPrefixIgnored", "jetAudio [01]", std::nullopt},
        JetAudioTimeCase{"bracketsMatchedExactly", "jetAudio - A / B (01:00)", std::nullopt},
        JetAudioTimeCase{"notJetAudioCaption", "COWON [01:00] xxxxxxxx [01:00]", std::nullopt}),
    test::CaseName());

TEST(MediaPlayerClassic, ReadsTheValueBesideTheTitleLabel) {
    // The value paired with the "Title" label is the song text. A Title label in sixth place is
    // beyond the search and, like an empty list, gives an empty text.
    EXPECT_EQ(mediaPlayerClassicSongText({{"Author", "x"}, {"Title", "Artist - Song"}}),
              "Artist - Song");
    EXPECT_EQ(mediaPlayerClassicSongText(
                  {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}, {"Title", "too far"}}),
              "");
    EXPECT_EQ(mediaPlayerClassicSongText({}), "");
}

TEST(ITunes, NeedsPlayingAndMoreThanFourCharacters) {
    // The text is artist, " - ", title and must exceed four characters: " - A" has four and gives
    // nullopt, while " - AB" has five and is kept. Without the playing flag nothing comes back.
    EXPECT_EQ(iTunesSongText(true, "Artist", "Song"), "Artist - Song");
    EXPECT_EQ(iTunesSongText(false, "Artist", "Song"), std::nullopt);
    EXPECT_EQ(iTunesSongText(true, "", "A"), std::nullopt);  // " - A"
    EXPECT_EQ(iTunesSongText(true, "", "AB"), " - AB");
}

TEST(DisplayNames, KnownIdsAndTheIdItself) {
    // Known ids match in any case, so "WMP" gets a display name; an unknown id comes back as it
    // was.
    EXPECT_EQ(playerDisplayName("foobar"), "Foobar2000 (or QCD)");
    EXPECT_EQ(playerDisplayName("WMP"), "Windows Media Player");
    EXPECT_EQ(playerDisplayName("vlc"), "vlc");
}

struct TagsCase {
    const char* name;
    std::string artist;
    std::string title;
    std::string songText;
};

class SongFromTags : public testing::TestWithParam<TagsCase> {};

TEST_P(SongFromTags, JoinsArtistAndTitle) {
    // A blank artist is dropped, and a blank title means no song even with an artist. C0, DEL, C1
    // and NUL characters become one blank each, bytes that are not UTF-8 become the replacement
    // character, and valid multi-byte letters pass through.
    EXPECT_EQ(songTextFromTags(GetParam().artist, GetParam().title), GetParam().songText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SongFromTags,
    testing::Values(TagsCase{"artistAndTitle", "Artist", "Song", "Artist - Song"},
                    TagsCase{"titleAlone", "", "Song", "Song"},
                    TagsCase{"blankArtistIsNone", "  ", "Song", "Song"},
                    TagsCase{"artistAloneNamesNoSong", "Artist", "", ""},
                    TagsCase{"blankTitleNamesNoSong", "Artist", " \t ", ""},
                    TagsCase{"controlsBecomeBlanks", "Art\tist", "So\nng\x7f", "Art ist - So ng"},
                    TagsCase{"c1ControlsBecomeBlanks", "A",
                             "B\xc2\x85"
                             "C",
                             "A - B C"},
                    TagsCase{"nulInside", "A", std::string("B\0C", 3), "A - B C"},
                    TagsCase{"brokenUtf8Repaired", "A", "B\xff", "A - B\xef\xbf\xbd"},
                    TagsCase{"multiByteKept", "Bj\xc3\xb6rk", "J\xc3\xb3ga",
                             "Bj\xc3\xb6rk - J\xc3\xb3ga"}),
    test::CaseName());

TEST(SongFromTags, LongTitleIsCutAtACodePoint) {
    std::string title;
    for (int i = 0; i < 10000; ++i) title += "\xc3\xa9";  // é
    const std::string text = songTextFromTags("Artist", title);
    std::string expected = "Artist - ";
    // The counter steps once per é while each é adds two bytes, so the limit counts characters,
    // not bytes. With a limit of 20, the text would be "Artist - " and 11 é: 20 characters in 31
    // bytes, and the cut never splits an é.
    for (std::size_t i = expected.size(); i < kMaxSongTextLength; ++i) expected += "\xc3\xa9";
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace cb

#pragma once
// Song texts from what players show: the captions of their main windows (for a
// build where players are found by window class) and the tags a player reports.
// Every rule brings the player's way of writing into the common
// "Artist - Song" shape. Pure functions over UTF-8 text.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Window classes of the supported players, in the order the player query
// looks for them; the first one found wins. "Winamp v1.x" comes before
// foobar2000's own classes because foobar2000 may also imitate Winamp's window.
inline constexpr std::array<std::string_view, 14> kPlayerWindowClasses = {
    "Winamp v1.x",          "STUDIO",
    "FOOBAR2000_CLASS",     "{DA7CD0DE-1602-45e6-89A1-C2CA151E008E}",
    "XMPLAY-MAIN",          "COWON Jet-Audio MainWnd Class",
    "Sonique Window Class", "YMPFrame",
    "Scarab WindowClass",   "GeminiWindowClass",
    "WMP Skin Host",        "WMPlayerApp",
    "MMJB:MAINWND",         "MediaPlayerClassicW",
};

// A song text is cut here, in code points: as much as a player window's
// caption buffer held.
inline constexpr std::size_t kMaxSongTextLength = 255;

// The display name for a player id, shown in the player panel's tool tip; an
// id without one gives the id itself.
std::string playerDisplayName(std::string_view playerId);

// The caption reader's last step: every "[Paused]" and "[Stopped]" removed,
// ignoring case, so a paused song reads as the same song.
std::string stripPlayStateMarkers(std::string_view caption);

struct CaptionSong {
    std::string playerId;
    std::string songText;  // empty when the player names no song (idle)
};

// The player and the song that a top-level window names, from its class and
// caption as the window holds it (play-state markers are removed here).
// nullopt when the class is no player's, and for Windows Media Player's main
// window when it shows its bare name (the player counts as not running).
// Some players need more than the caption: "Winamp v1.x" gives "amp2" until
// winampWindowPlayerId() says which program owns the window, "STUDIO" gives
// "amp3" until studioPlayerId() decides, the foobar2000 class with the braces
// names the window where findFoobarWindow() starts, and "MediaPlayerClassicW"
// reads its song from mediaPlayerClassicSongText() instead of a caption.
std::optional<CaptionSong> songFromCaption(std::string_view windowClass, std::string_view caption);

// Who owns a "Winamp v1.x" window, from its answers to the version request and
// to request 109: a program that only imitates the window answers version 0
// ("itunes"); foobar2000's imitation answers 0 to 109 ("foobar").
std::string winampWindowPlayerId(long versionAnswer, long request109Answer);

// A "STUDIO" window belongs to AlbumPlayer when a "TfrmPlayer" window exists.
std::string studioPlayerId(bool albumPlayerWindowExists);

// foobar2000 found through its brace class: the captions of the windows that
// follow that window in z-order, nearest first, until the list ends. Gives the
// index of foobar2000's main window: the first caption that contains "foobar",
// or whatever stands 5 steps on, skipping any that contain "notification".
std::optional<std::size_t> findFoobarWindow(const std::vector<std::string>& followingCaptions);

// jetAudio's caption carries the playing time as "[mm:ss]" after its title;
// gives it in seconds when the caption has one.
std::optional<int> jetAudioPositionSeconds(std::string_view caption);

// Media Player Classic keeps the song in a panel: for each window stepped
// through from the main window's first child, the caption of its first child
// (a label) and of the window after that label.
struct MpcPanel {
    std::string labelCaption;
    std::string valueCaption;
};
// The value next to the label "Title" among the first 5 panels; empty when none.
std::string mediaPlayerClassicSongText(const std::vector<MpcPanel>& panels);

// iTunes reached through its automation interface: artist + " - " + name while
// something plays; nullopt when nothing plays or the text is too short to name
// a song (4 characters or fewer).
std::optional<std::string> iTunesSongText(bool playing, std::string_view artist,
                                          std::string_view name);

// A text that a player reports, made safe for one line: control characters
// become blanks and the text is cut after kMaxSongTextLength code points.
// Invalid UTF-8 is repaired.
std::string cleanPlayerText(std::string_view text);

// From a player's tags: artist + " - " + title, the title alone when there is
// no artist, and empty when there is no title (an artist alone names no song).
// Both parts are cleaned and trimmed first; the result is cleaned again.
std::string songTextFromTags(std::string_view artist, std::string_view title);

}  // namespace cb

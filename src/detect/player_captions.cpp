/*
 * Maps a top-level window's class and caption to a player id and a song text in "Artist - Song"
 * shape. It also holds the decisions a caption alone cannot make: which program owns an imitated
 * window, where one player's main window lies, a position read from a caption, and a song read
 * from panels. Captions lose their play-state markers before any per-player rewrite. Texts from
 * tags are rebuilt code point by code point, with invalid sequences replaced, controls blanked and
 * a length cap.
 */
#include "detect/player_captions.h"

#include <algorithm>

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

namespace {

struct DisplayName {
    std::string_view id;
    std::string_view name;
};

constexpr DisplayName kDisplayNames[] = {
    {"amp2", "Winamp"},
    {"amp3", "Winamp3"},
    {"foobar", "Foobar2000 (or QCD)"},
    {"itunes", "iTunes"},
    {"ap", "AlbumPlayer"},
    {"xmplay", "XMPlay"},
    {"jetaudio", "JetAudio"},
    {"sonique", "Sonique"},
    {"yahoo", "Yahoo Music Engine"},
    {"real", "RealPlayer"},
    {"wmp", "Windows Media Player"},
    {"mm", "MusicMatch"},
};

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two characters of a time read as a number; blanks around it allowed.
int twoDigitValue(std::string_view part) {
    int value = 0;
    for (char c : part) {
        // Characters other than digits add nothing, so " 7" reads as 7.
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
}

std::string foobarSongText(std::string_view caption) {
    // The idle player shows its own name and version.
    if (startsWithNoCase(caption, "foobar")) return {};
    return std::string(caption);
}

std::string jetAudioSongText(std::string_view caption) {
    if (!startsWithNoCase(caption, "jetAudio")) return {};
    return replaceAll(replaceAllNoCase(caption, "JetAudio - ", ""), " / ", " - ");
}

std::string yahooSongText(std::string_view caption) {
    std::string text(caption);
    const std::size_t brand = findNoCase(text, " - Yahoo!");
    if (brand != npos) text.erase(brand);
    // "Artist - Album - Song": the album in the middle goes.
    const std::string album = Between(text, " - ", " - ");
    // With "A - X - S" the middle part is "X", and the text becomes "A - S".
    if (!album.empty()) text = replaceAll(text, " - " + album + " - ", " - ");
    return text;
}

std::string realPlayerSongText(std::string_view caption) {
    // RealPlayer writes "Song - Artist".
    std::string text = replaceAllNoCase(caption, "RealPlayer: ", "");
    const std::size_t dash = text.find(" - ");
    if (dash == std::string::npos) return text;
    // The halves swap around the first " - " only: "S - A" becomes "A - S", and "S - A - B"
    // becomes "A - B - S".
    return text.substr(dash + 3) + " - " + text.substr(0, dash);
}

std::string windowsMediaPlayerSongText(std::string_view caption) {
    std::string text = replaceAllNoCase(caption, " - Windows Media Player", "");
    if (equalsNoCase(text, "windows media player")) return {};
    return text;
}

std::string musicMatchSongText(std::string_view caption) {
    // MusicMatch writes "\"Song\" by Artist".
    if (equalsNoCase(caption, "MUSICMATCH Jukebox")) return {};
    std::string text = replaceAllNoCase(caption, " - MUSICMATCH Jukebox", "");
    const std::string song = Between(text, "\"", "\"");
    if (song.empty()) return text;
    const std::string artist = replaceAll(text, "\"" + song + "\" by ", "");
    // For "\"S\" by A" the song is "S"; removing "\"S\" by " leaves "A", giving "A - S". A caption
    // without quotes passes unchanged.
    return artist + " - " + song;
}

bool isControl(char32_t c) {
    // Covers C0 controls, DEL, C1 controls and the Unicode line and paragraph separators, anything
    // that would break a one-line text.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string playerDisplayName(std::string_view playerId) {
    for (const DisplayName& entry : kDisplayNames) {
        if (equalsNoCase(entry.id, playerId)) return std::string(entry.name);
    }
    return std::string(playerId);
}

std::string stripPlayStateMarkers(std::string_view caption) {
    return replaceAllNoCase(replaceAllNoCase(caption, "[Paused]", ""), "[Stopped]", "");
}

std::optional<CaptionSong> songFromCaption(std::string_view windowClass,
                                           std::string_view rawCaption) {
    const std::string caption = stripPlayStateMarkers(rawCaption);
    // Window class names are matched ignoring case, as the window manager does.
    const auto is = [&](std::string_view name) { return equalsNoCase(windowClass, name); };

    if (is("Winamp v1.x")) return CaptionSong{"amp2", caption};
    if (is("STUDIO")) return CaptionSong{"amp3", caption};
    if (is("FOOBAR2000_CLASS") || is("{DA7CD0DE-1602-45e6-89A1-C2CA151E008E}")) {
        return CaptionSong{"foobar", foobarSongText(caption)};
    }
    if (is("XMPLAY-MAIN")) return CaptionSong{"xmplay", caption};
    if (is("COWON Jet-Audio MainWnd Class")) {
        return CaptionSong{"jetaudio", jetAudioSongText(caption)};
    }
    if (is("Sonique Window Class") || is("Scarab WindowClass")) {
        return CaptionSong{"sonique", caption};
    }
    if (is("YMPFrame")) return CaptionSong{"yahoo", yahooSongText(caption)};
    if (is("GeminiWindowClass")) return CaptionSong{"real", realPlayerSongText(caption)};
    if (is("WMP Skin Host")) return CaptionSong{"wmp", windowsMediaPlayerSongText(caption)};
    if (is("WMPlayerApp")) {
        // The main window without a song shows exactly this: not running.
        if (caption == "Windows Media Player") return std::nullopt;
        return CaptionSong{"wmp", windowsMediaPlayerSongText(caption)};
    }
    if (is("MMJB:MAINWND")) return CaptionSong{"mm", musicMatchSongText(caption)};
    return std::nullopt;
}

std::string winampWindowPlayerId(long versionAnswer, long request109Answer) {
    // A version answer of 0 decides first, whatever request 109 said: (0, 5) gives "itunes", (3,
    // 0) gives "foobar", and (3, 5) gives "amp2".
    if (versionAnswer == 0) return "itunes";
    return request109Answer != 0 ? "amp2" : "foobar";
}

std::string studioPlayerId(bool albumPlayerWindowExists) {
    return albumPlayerWindowExists ? "ap" : "amp3";
}

std::optional<std::size_t> findFoobarWindow(const std::vector<std::string>& followingCaptions) {
    constexpr std::size_t kSteps = 5;
    for (std::size_t i = 0; i < followingCaptions.size(); ++i) {
        const std::string& caption = followingCaptions[i];
        // The fifth caption (i = 4) qualifies even without the name. A notification caption is
        // still skipped, and every later caption qualifies. For ["a", "foobar notification", "b",
        // "c", "d"] the result is 4.
        const bool candidate = containsNoCase(caption, "foobar") || i + 1 >= kSteps;
        // foobar2000's pop-up notifications carry its name too.
        if (candidate && !containsNoCase(caption, "notification")) return i;
    }
    return std::nullopt;
}

std::optional<int> jetAudioPositionSeconds(std::string_view caption) {
    // The time is searched for only after byte 12, so captions of 12 bytes or fewer give nothing.
    if (!startsWithNoCase(caption, "jetAudio") || caption.size() <= 12) return std::nullopt;
    const std::string time = Between(caption.substr(12), "[", "]", false, true);
    if (time.empty()) return std::nullopt;
    const std::string_view view(time);
    const std::string_view minutes = view.substr(0, std::min<std::size_t>(2, view.size()));
    const std::string_view seconds =
        view.substr(view.size() - std::min<std::size_t>(2, view.size()));
    if (!isDigits(trimSpaces(std::string(minutes) + std::string(seconds)))) return std::nullopt;
    // The first two and last two characters inside the brackets are minutes and seconds: "03:25"
    // gives 3*60+25 = 205. The digit check runs on both parts joined and then trimmed, so " 3:25"
    // also gives 205.
    return twoDigitValue(minutes) * 60 + twoDigitValue(seconds);
}

std::string mediaPlayerClassicSongText(const std::vector<MpcPanel>& panels) {
    constexpr std::size_t kSteps = 5;
    // The label must match whole, ignoring case; a "Title" label past the fifth panel is ignored.
    for (std::size_t i = 0; i < panels.size() && i < kSteps; ++i) {
        if (equalsNoCase(panels[i].labelCaption, "Title")) return panels[i].valueCaption;
    }
    return {};
}

std::optional<std::string> iTunesSongText(bool playing, std::string_view artist,
                                          std::string_view name) {
    if (!playing) return std::nullopt;
    std::string text = std::string(artist) + " - " + std::string(name);
    // The size counts bytes. Empty artist and name still give " - " (3 bytes), so tags naming
    // nothing are refused, while "A - B" (5 bytes) passes.
    if (text.size() <= 4) return std::nullopt;
    return text;
}

std::string cleanPlayerText(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kMaxSongTextLength * 4));
    std::size_t count = 0;
    // The count goes up once per step, invalid steps included, since each of those adds one
    // replacement character.
    for (std::size_t pos = 0; pos < text.size() && count < kMaxSongTextLength; ++count) {
        const Utf8Step step = decodeUtf8At(text, pos);
        if (!step.valid) {
            appendUtf8(out, U'\uFFFD');
        } else if (isControl(step.codePoint)) {
            out.push_back(' ');
        } else {
            out.append(text, pos, step.length);
        }
        pos += step.length;
    }
    return out;
}

std::string songTextFromTags(std::string_view artist, std::string_view title) {
    std::string cleanTitle = trimSpaces(cleanPlayerText(title));
    if (cleanTitle.empty()) return {};
    const std::string cleanArtist = trimSpaces(cleanPlayerText(artist));
    if (cleanArtist.empty()) return cleanTitle;
    // The title is checked first, so an artist alone gives an empty text. The joined text is
    // cleaned again because joining can pass the cap: 200 + 3 + 200 code points are cut to 255.
    return cleanPlayerText(cleanArtist + " - " + cleanTitle);
}

}  // namespace cb

#pragma once
// One song the service tests share: its lyrics, whose lines have distinct
// line keys, and a karaoke that times them over a song of 3:20.

#include <string>
#include <vector>

namespace cb::test {

inline const std::string kArtist = "Test Artist";
inline const std::string kSong = "Night Road";
inline const std::vector<std::string> kLyricsLines = {
    "Walking down the empty road",
    "Carrying a heavy load",
    "",
    "Singing softly to the night",
    "Hoping for the morning light",
    "Oh, oh!",
    "I",
    "Every star will guide me home",
};
inline const std::vector<int> kLineTicks = {50, 120, 300, 420, 560, 750};
inline constexpr int kSongSeconds = 200;
inline const std::string kSongTime = "03:20";

inline std::string lyricsText() {
    std::string text;
    for (const std::string& line : kLyricsLines) text += line + "\r\n";
    return text;
}

}  // namespace cb::test

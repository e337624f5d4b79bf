#pragma once
// A song as the karaoke list shows it, and a player driven by a manual
// monotonic clock in 50 ms ticks, as the program's timer drives it.

#include <string>
#include <vector>

#include "base/karaoke_codes.h"
#include "fake_karaoke_host.h"
#include "karaoke/karaoke_player.h"

namespace cb::test {

// Rows and keys:  0 Mo  1 Gu  2 -  3 Oh  4 Ev  5 No  6 -  7 (I: no key)
//                 8 La  9 So  10 Mo  11 Ca  12 -  13 (the empty row appended)
inline const std::vector<std::string> kHarbourRows = {
    "Morning light across the harbour",
    "Gulls are calling out my name",
    "",
    "Oh, oh!",
    "Every boat is sailing homeward",
    "Nothing ever stays the same",
    "",
    "I",
    "Lanterns swinging on the water",
    "Somewhere someone sings along",
    "Morning light across the harbour",
    "Carry me back home",
    "",
};

inline std::string joinRows(const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += rows[i];
    }
    return text;
}

inline const std::string kHarbourSource = "http://127.0.0.1:8642/lyrics/harbour.html";
inline std::string harbourView() { return joinRows(kHarbourRows); }
inline std::string harbourLyrics() {
    return harbourView() + "\r\n----------------\r\n* Downloaded from: " + kHarbourSource +
           "\r\n* No filter used";
}

inline std::string record(int ticks, const char* key) { return encodeTimeCode(ticks) + key; }

// A time well past a day's seconds: the clock is monotonic, not the time of day.
inline constexpr double kSongStart = 86390.0;

class SongFixture {
public:
    SongFixture() : player(host) {
        player.setSongFiles({"", ""});
        player.setLyrics(harbourView(), harbourLyrics(), 0);
        player.RestartKaraoke(now);
    }

    void load(const std::string& karaokeText) { player.setKaraoke(karaokeText); }

    // Ticks every 50 ms until `seconds` into the song.
    void playTo(double seconds, bool visualiserOn = false) {
        while (now + 1e-9 < kSongStart + seconds) {
            now += kKaraokeTickMs / 1000.0;
            const std::size_t before = host.shown.size();
            player.tick(now, visualiserOn);
            if (host.shown.size() != before) shownAt.push_back(songTime());
        }
    }
    // The player reports its position (the poll loop passes it on).
    void playerAt(double seconds, bool sameSong = true) {
        player.anchorToPlayer(static_cast<std::int64_t>(seconds * 1000 + 0.5), now, sameSong);
    }
    void playFor(double seconds, bool visualiserOn = false) {
        playTo(songTime() + seconds, visualiserOn);
    }
    // Seconds since the song started, by the clock (a seek does not change it).
    double songTime() const { return now - kSongStart; }

    FakeKaraokeHost host;
    KaraokePlayer player;
    std::vector<double> shownAt;  // song time of each ShowKarLine
    double now = kSongStart;
};

}  // namespace cb::test

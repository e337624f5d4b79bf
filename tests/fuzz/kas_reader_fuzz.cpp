#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/karaoke_codes.h"
#include "karaoke/karaoke_host.h"
#include "karaoke/karaoke_player.h"
#include "karaoke/kas_file.h"

// Any bytes as a karaoke file, read as loading reads it, then shifted and
// played with seeks, clicks and the adjuster taken from the bytes. Checks: no
// crash; a shift keeps the text's length and every byte after the records;
// the highlighted row is always a row of the list, scrolled into view; a
// shifted timing saved at the song's end is as long as the file.

namespace {

constexpr std::string_view kView =
    "Morning light across the harbour\r\nGulls are calling out my name\r\n\r\nOh, oh!\r\n"
    "Every boat is sailing homeward\r\nNothing ever stays the same\r\n\r\nI\r\n"
    "Lanterns swinging on the water\r\nSomewhere someone sings along";

class CheckingHost final : public cb::KaraokeHost {
public:
    explicit CheckingHost(const cb::KaraokePlayer*& player) : m_player(player) {}
    void selectKaraokeRow(int row, std::optional<int> topRow) override {
        if (!m_player->lines().contains(row)) __builtin_trap();
        if (topRow && (*topRow < 0 || *topRow > row)) __builtin_trap();
    }
    void ShowKarLine(const std::string& text) override {
        if (text.empty() || text[0] != ' ') __builtin_trap();
    }
    void showKaraokeStatus(const cb::KaraokeText&) override {}

private:
    const cb::KaraokePlayer*& m_player;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const cb::PreparedKaraoke prepared = cb::prepareKaraokeText(bytes);
    const std::string& text = prepared.text;
    const std::size_t recordsEnd = std::min(text.find(';'), text.size());
    for (const int shift : {-50, -1, 7, 50}) {
        const std::string shifted = cb::shiftKaraokeTimes(text, shift);
        if (shifted.size() != text.size()) __builtin_trap();
        if (shifted.compare(recordsEnd, std::string::npos, text, recordsEnd) != 0) __builtin_trap();
    }

    const cb::KaraokePlayer* watched = nullptr;
    CheckingHost host(watched);
    cb::KaraokePlayer player(host);
    watched = &player;
    player.setSongFiles({"", ""});
    player.setLyrics(kView, kView, 2);
    player.RestartKaraoke(0);
    player.setKaraoke(text);
    const auto byte = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{0}; };
    player.adjust(static_cast<int>(byte(0)) - 128);
    // Through the whole range of time codes in coarse steps, with a seek and a click.
    double now = 0;
    for (int step = 0; step < 300; ++step) {
        now += 8.5;
        if (step == 40) player.anchorToPlayer(byte(1) * 9000LL, now, true);
        if (step == 90) player.setCurrentLine(static_cast<int>(byte(2) % 16) - 2);
        player.tick(now, (byte(3) & 1) != 0);
        const int row = player.currentLine();
        if (row != cb::kBeforeFirstRow && !player.lines().contains(row)) __builtin_trap();
    }
    const cb::SongEnd end = player.songChanged({"Song", "http://127.0.0.1/"}, now);
    if (end.played.action == cb::PlayedKaraokeAction::OfferShiftedSave &&
        end.played.karaokeFile.size() != text.size())
        __builtin_trap();
    return 0;
}

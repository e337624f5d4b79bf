#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/karaoke_codes.h"
#include "base/utf8.h"
#include "karaoke/karaoke_lines.h"
#include "karaoke/kas_file.h"
#include "karaoke/lrc_import.h"
#include "karaoke/lrc_reader.h"

// Any bytes as timed lyrics. Checks: no crash; every stamp is in time order,
// at 0 or later, and points at a text; every text is UTF-8; the imported
// records are whole, readable, in time order and keyed as the rows they
// match; the karaoke file begins with them.

namespace {

constexpr std::string_view kView =
    "Morning light across the harbour\r\nGulls are calling out my name\r\n\r\nOh, oh!\r\n"
    "Every boat is sailing homeward\r\nNothing ever stays the same\r\n\r\nI\r\n"
    "Lanterns swinging on the water\r\nSomewhere someone sings along\r\n"
    "Morning light across the harbour\r\nCarry me back home";

bool isRowKey(const cb::KaraokeLines& lines, std::string_view key) {
    for (int row = 0; row < lines.count(); ++row)
        if (lines.key(row) == key) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const cb::LrcDocument lrc = cb::parseLrc(bytes);
    long long previous = 0;
    for (const cb::LrcStamp& stamp : lrc.stamps) {
        if (stamp.milliseconds < previous || stamp.text >= lrc.texts.size()) __builtin_trap();
        previous = stamp.milliseconds;
    }
    if (lrc.stamps.size() > cb::kLrcStampCap) __builtin_trap();
    for (const std::string& text : lrc.texts)
        if (!cb::isValidUtf8(text)) __builtin_trap();

    static const cb::KaraokeLines lines(kView, 0);
    const cb::LrcImport imported = cb::importLrc(bytes, lines, 200, "http://127.0.0.1/", 0);
    if (imported.records.size() % cb::kKaraokeRecordLength != 0) __builtin_trap();
    if (imported.matched > imported.stamps) __builtin_trap();
    int last = 0;
    for (std::size_t at = 0; at < imported.records.size(); at += cb::kKaraokeRecordLength) {
        const auto record = cb::readKaraokeRecord(imported.records, at);
        if (!record || record->ticks < last || !isRowKey(lines, record->keyView()))
            __builtin_trap();
        last = record->ticks;
    }
    if (imported.records.empty() != imported.karaokeFile.empty()) __builtin_trap();
    if (!imported.records.empty() && !imported.karaokeFile.starts_with(imported.records + ";"))
        __builtin_trap();
    return 0;
}

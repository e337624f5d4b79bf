/*
 * Fuzzes drop examination with a host whose callbacks do nothing except count the ones that would
 * show or fetch something. The input may be split into a dropped text and a CD-database reply. The
 * text is converted from legacy encoding to UTF-8 and passed to examineDrop together with the
 * reply. Afterwards the returned action and the side-effect count are checked.
 */
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/drop_parser.h"
#include "app/lyrics_view_host.h"
#include "base/utf8.h"

// Input: one flag byte, then a dropped text (and, with flag bit 0, the CD
// database's reply after a "\n\n" separator). Checks: no crash; a batch list
// is valid UTF-8 with "|" after each of at most its limit of titles; nothing
// is fetched or asked while examining.

namespace {

// sideEffects counts messageBox and fetchPage calls; every other callback is silent. LangText
// returns only the message number, so no language file is needed.
class QuietHost final : public cb::LyricsViewHost {
public:
    int sideEffects = 0;
    std::string LangText(int number, std::string_view, std::string_view,
                         std::string_view) const override {
        return std::to_string(number);
    }
    void Say(const std::string&) override {}
    cb::MessageAnswer messageBox(const std::string&, cb::MessageButtons, cb::MessageIcon) override {
        ++sideEffects;
        return cb::MessageAnswer::Cancel;
    }
    const std::string& programFolder() const override { return m_folder; }
    // A fixed current title gives examineDrop a song to work with whatever is dropped.
    std::string currentSongTitle() const override { return "Artist - Song"; }
    std::string lyricsSource() const override { return {}; }
    void setLyricsText(const std::string&) override {}
    void startSaveTimer() override {}
    void setEditedSong(const std::string&) override {}
    void setTypingFlag() override {}
    void KarImport(const std::string&, bool) override {}
    void showFilterSubmission(const std::string&, const std::string&) override {}
    void startBatchDownload(const std::string&) override {}
    // The callback is never invoked, so a fetch would never complete.
    void fetchPage(const std::string&, std::size_t, std::function<void(std::string)>) override {
        ++sideEffects;
    }
    void explain(const std::string&) override {}
    void toggleCompactMode() override {}

private:
    std::string m_folder = "/nonexistent-cantabox-fuzz";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Empty input has no flag byte to read.
    if (size == 0) return 0;
    const bool withReply = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<std::string> reply;
    if (withReply) {
        // Only the first "\n\n" splits the input. Without one, all the rest is the text and reply
        // stays nullopt even when the flag is set.
        const std::size_t cut = rest.find("\n\n");
        if (cut != std::string_view::npos) {
            reply = std::string(rest.substr(cut + 2));
            rest = rest.substr(0, cut);
        }
    }
    QuietHost host;
    cb::DropInput drop;
    drop.hasText = true;
    drop.text = cb::legacyTextToUtf8(rest);
    const cb::DropAction action = cb::examineDrop(drop, host, reply);
    // Examining a drop must neither show a message nor fetch a page.
    if (host.sideEffects != 0) __builtin_trap();
    if (action.kind == cb::DropKind::Batch) {
        if (!cb::isValidUtf8(action.titleList) || action.titleList.empty() ||
            action.titleList.back() != '|')
            __builtin_trap();
        // Each title is followed by exactly one "|", so counting the bars counts the titles.
        std::size_t bars = 0;
        for (char c : action.titleList) bars += c == '|';
        if (bars != action.titleCount || bars > cb::kBatchTitleLimit) __builtin_trap();
    }
    return 0;
}

#pragma once
// What the lyrics view needs from the main window's state and from features
// that live elsewhere (karaoke import, filter submission, batch download,
// dictionary lookup). The main window's core object implements it; tests use
// a recording fake. Texts are UTF-8, line ends CR LF.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/view.h"

namespace cb {

class LyricsViewHost {
public:
    virtual ~LyricsViewHost() = default;

    // Language text by number, "%1".."%3" replaced by the parameters that are
    // not kNoParam (same signature as the main window's own, so it overrides).
    virtual std::string LangText(int number, std::string_view p1, std::string_view p2,
                                 std::string_view p3) const = 0;
    // The status bar's "status" panel.
    virtual void Say(const std::string& text) = 0;
    // A message box with the caption "Cantabox".
    virtual MessageAnswer messageBox(const std::string& text, MessageButtons buttons,
                                     MessageIcon icon) = 0;

    // The writable program folder, "/" separated.
    virtual const std::string& programFolder() const = 0;
    // The song whose lyrics are shown (artist - title).
    virtual std::string currentSongTitle() const = 0;
    // The address the current lyrics came from; empty when unknown.
    virtual std::string lyricsSource() const = 0;
    // Replaces the main window's current lyrics text.
    virtual void setLyricsText(const std::string& text) = 0;

    // The lyrics autosave: its timer, the song it saves, and the typing flag
    // it reads and clears.
    virtual void startSaveTimer() = 0;
    virtual void setEditedSong(const std::string& title) = 0;
    virtual void setTypingFlag() = 0;

    // The karaoke import of a "karaoke:" text.
    virtual void KarImport(const std::string& text, bool interactive) = 0;
    // The filter submission form, shown modally over the main window, with the
    // proposed start and end strings filled in.
    virtual void showFilterSubmission(const std::string& startString,
                                      const std::string& endString) = 0;
    // The batch download: the titles ("|" after each) become the batch list and
    // "lyrics.txt" in the program folder is created or emptied for its output.
    virtual void startBatchDownload(const std::string& titleList) = 0;
    // Fetches a page; `done` runs later, from the event loop, with at most
    // maxLength bytes ("" when it failed). Never runs after the program's unload.
    virtual void fetchPage(const std::string& address, std::size_t maxLength,
                           std::function<void(std::string)> done) = 0;
    // The dictionary lookup of a word or phrase.
    virtual void explain(const std::string& word) = 0;
    // The "Compact mode" command.
    virtual void toggleCompactMode() = 0;
};

}  // namespace cb

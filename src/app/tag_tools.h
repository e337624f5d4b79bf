#pragma once
// The shown lyrics into the playing file's own tags ("Save lyrics into mp3"),
// with the karaoke's timed lines when the song has karaoke, and the karaoke
// export as timed lyrics (.lrc) to a file the user chooses. The playing file
// is the player's own report (a local file); nothing else is ever written.

#include <string>

#include "platform/tag_writer.h"

namespace cb {

class App;

class TagTools {
public:
    explicit TagTools(App& app) : m_app(app) {}
    TagTools(const TagTools&) = delete;
    TagTools& operator=(const TagTools&) = delete;

    // The writer; without one (the headless program) the entry stays off.
    void setTagWriter(TagWriter* writer) { m_writer = writer; }
    bool available() const { return m_writer != nullptr; }

    // The tag entry's rule: lyrics shown that a site filter cut out (not
    // unfiltered, not cleared) and a playing media file of a kind the writer
    // knows that exists.
    bool canSaveTag();
    void saveTag();
    // What saveTag writes: the lyrics without footer, and with karaoke the timed lines.
    LyricsTags tagsForCurrentSong();

    // The export's rule: the song has karaoke loaded.
    bool canExport() const;
    // Asks where, then writes the song's timed lyrics there; false when
    // cancelled or not written.
    bool exportKaraoke();
    // The timed-lyrics text of the song's karaoke (with its footer).
    std::string timedLyricsText() const;

private:
    std::string playingFile();

    App& m_app;
    TagWriter* m_writer = nullptr;
};

}  // namespace cb

#pragma once
// Karaoke in the program: the karaoke subsystem's player wired to the
// windows, the settings, the song's files and the questions it asks. App
// calls it at the steps of start-up, the poll loop, the display path and the
// commands; the windows report the list's keys, clicks and the adjuster.

#include <cstdint>
#include <optional>
#include <string>

#include "karaoke/karaoke_host.h"
#include "karaoke/karaoke_import.h"
#include "karaoke/karaoke_player.h"
#include "platform/player_source.h"

namespace cb {

class App;
struct Views;
class MainWindowView;
class KaraokeLineView;
class KaraokeListView;
class Clock;

class KaraokeFeature final : private KaraokeHost, private KaraokeDialogs {
public:
    KaraokeFeature(App& app, const Views& views, Clock& clock);
    KaraokeFeature(const KaraokeFeature&) = delete;
    KaraokeFeature& operator=(const KaraokeFeature&) = delete;

    // Start-up: the index is read (step 32).
    void loadIndex();
    // An index older than 60 days is reported and its update started.
    void reportOldIndex();
    // Timer3, every 50 ms.
    void onClockTick();
    // Each poll tick: the player's position keeps the clock in step.
    void playerSeen(const PlayerStatus& status, bool sameSong);
    // A song change (the poll loop's close of the previous song): the
    // recording's and the played karaoke's end, the adjuster back at 0, the
    // clock restarted.
    void songChanged();
    // The display path, after the lyrics were shown: the song's karaoke is
    // loaded into the list, and a new song's availability is looked up.
    void lyricsShown();

    // Commands.
    void toggleRecording(bool pressed);
    void deleteKaraoke();
    void toggleScrolling();
    void setLineAlignment(int alignment);
    // The karaoke list: Down or Up released while recording, a click on a
    // row, and the adjuster moved.
    void onListKey(bool down, int row);
    void onRowClicked(int row);
    void onAdjusterChanged(int value);
    // A karaoke text ("karaoke:" prefix optional) or timed lyrics in the
    // common .lrc form, from a paste, a drop or the service.
    void importText(const std::string& text, bool interactive);

    // Timed lyrics that came with the shown lyrics (the lyrics API): kept as
    // the song's .lrc and, when the song has no karaoke yet, imported as its
    // karaoke. False when nothing was imported.
    bool timedLyricsArrived(const std::string& lrc);
    // The song's karaoke and timed lyrics files are removed (lyrics found wrong).
    void forgetTimedLyrics();
    // The song's karaoke file read again (after the service changed it).
    void reload() { load(); }
    const KaraokePlayer& player() const { return m_player; }
    const std::string& index() const { return m_index; }
    bool available() const { return m_available; }

private:
    // KaraokeHost
    void selectKaraokeRow(int row, std::optional<int> topRow) override;
    void ShowKarLine(const std::string& text) override;
    void showKaraokeStatus(const KaraokeText& text) override;
    // KaraokeDialogs
    RememberedAnswer askRemembered(const KaraokeText& question,
                                   const KaraokeText& checkBox) override;

    std::string text(const KaraokeText& t) const;
    bool askYesNo(const KaraokeText& question);
    KaraokeSongFiles songFiles();
    double now() const;
    bool visualiserOn() const;
    // Timer3 wakes when the next line falls due.
    void scheduleClock();
    void load();
    void showAvailability(bool localFileExists);
    bool importTimedLyrics(const std::string& text);
    // Timed lyrics in a ".lrc" file beside the playing file, for a song without karaoke.
    void importTimedLyricsBesideTheSong();

    App& m_app;
    MainWindowView& m_window;
    KaraokeLineView& m_line;
    KaraokeListView& m_list;
    Clock& m_clock;
    KaraokePlayer m_player;
    std::string m_index;  // kl.dbx, whole
    bool m_available = false;
    // The song (SongState::serial) whose availability was looked up last.
    std::uint64_t m_checkedSong = 0;
};

}  // namespace cb

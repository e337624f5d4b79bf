#pragma once
// The poll loop: asks the player for its song on every tick, notices a new
// song, closes off the previous one and shows the new one's lyrics from the
// cache or starts a search. The only place where a new song is taken up.

#include <string>

#include "platform/player_source.h"
#include "settings/song_state.h"

namespace cb {

class App;

class PollLoop {
public:
    PollLoop(App& app, PlayerSource& player);

    // One tick of Timer1.
    void onPollTick();
    // A title typed into the song title box (Enter or the Go button).
    void takeTypedTitle(const std::string& title);
    // Stops the poll timer and disables the window around a modal question.
    void Freeze(bool on);

    SongState& state() { return m_state; }
    const SongState& state() const { return m_state; }
    const PlayerStatus& playerStatus() const { return m_status; }

private:
    bool isNewSong() const;
    void closePreviousSong();
    void takeUpNewSong();
    void renameOnChange();
    // Records the player; the status bar follows when it changed.
    void Player(const std::string& id, const std::string& displayName);

    App& m_app;
    PlayerSource& m_player;
    SongState m_state;
    PlayerStatus m_status;
    std::string m_recordedPlayer = "none";
    // The raw title of the song last taken up: a retry of the same song keeps
    // its place in the candidate queue, any other title is a new song.
    std::string m_songTitle;
};

}  // namespace cb

#pragma once
// When edited lyrics are saved: a change of the editable lyrics view starts
// the one-second save timer and remembers the song; a key released in the
// view marks the text as edited (changes made by the program itself do not).
// The save happens only if the same song is still playing when the timer fires.

#include <string>

namespace cb {

inline constexpr int kAutosaveIntervalMs = 1000;

class AutosaveTracker {
public:
    // The lyrics view changed. True when the save timer should start: only
    // while the view is editable (not locked).
    bool viewChanged(bool viewReadOnly, const std::string& rawTitle);
    void keyReleased() { m_edited = true; }

    // The save timer fired. True when the edited lyrics should be saved now.
    // Either way the round ends: stop the timer; the edited flag is cleared.
    bool timerFired(const std::string& currentRawTitle);

    bool edited() const { return m_edited; }

private:
    std::string m_rawTitle;
    bool m_edited = false;
};

}  // namespace cb

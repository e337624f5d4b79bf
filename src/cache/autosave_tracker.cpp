/*
 * Decides whether lyrics edited in the view are saved when the timer fires, by comparing the
 * current raw title with the one remembered at the last editable change.
 */
#include "cache/autosave_tracker.h"

namespace cb {

bool AutosaveTracker::viewChanged(bool viewReadOnly, const std::string& rawTitle) {
    if (viewReadOnly) return false;
    m_rawTitle = rawTitle;
    return true;
}

bool AutosaveTracker::timerFired(const std::string& currentRawTitle) {
    bool save = m_edited && currentRawTitle == m_rawTitle;
    m_edited = false;
    return save;
}

}  // namespace cb

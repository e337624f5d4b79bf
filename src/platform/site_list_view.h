#pragma once
// The site list window: a list of lyrics sites to submit lyrics to ("submit"
// mode) or of songs to look up ("song" mode). The window reports Enter and
// double clicks on an entry back to the core with the entry's text.

#include <string>
#include <vector>

namespace cb {

class SiteListView {
public:
    virtual ~SiteListView() = default;
    // Shows the window beside the main window with these entries, the first
    // one selected; a window already open takes the new list.
    virtual void showSiteList(const std::string& mode, const std::string& title,
                              const std::vector<std::string>& entries) = 0;
};

}  // namespace cb

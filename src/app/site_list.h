#pragma once
// The site list window's logic: filling it from a "|"-joined list and what
// Enter or a double click on an entry does in each mode.

#include <string>
#include <string_view>
#include <vector>

namespace cb {

class App;
class SiteFilters;
class SiteListView;

inline constexpr std::string_view kSiteListSongMode = "song";
inline constexpr std::string_view kSiteListSubmitMode = "submit";

// The entries of a "|"-joined list that are not empty after trimming blanks.
std::vector<std::string> FillList(std::string_view entries);

// The distinct sites of the loaded filters, "www." left out, joined by "|".
std::string submitSites(const SiteFilters& filters);

class SiteList {
public:
    explicit SiteList(App& app) : m_app(app) {}
    SiteList(const SiteList&) = delete;
    SiteList& operator=(const SiteList&) = delete;

    // The window; none (the headless program) shows nothing.
    void setView(SiteListView* view) { m_view = view; }
    void show(std::string_view mode, const std::string& title, std::string_view entries);
    // Enter or a double click on `entry` in the window opened in `mode`.
    // Song mode: the entry becomes the typed title and its search starts.
    // Submit mode: the shown lyrics without their footer go to the clipboard
    // and the search engine's lucky search opens the site's submission page.
    void DoAction(std::string_view mode, const std::string& entry);

private:
    App& m_app;
    SiteListView* m_view = nullptr;
};

}  // namespace cb

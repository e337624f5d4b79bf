/*
 * Turns "|"-joined lists into the site list window's entries and acts on a chosen entry. In song
 * mode the entry is taken up like a typed title; in submit mode the lyrics go to the clipboard and
 * a lucky search for the site opens. submitSites builds such a list from the loaded site filters.
 */
#include "app/site_list.h"

#include <algorithm>

#include "app/app.h"
#include "base/lyrics_file.h"
#include "base/strings.h"
#include "platform/site_list_view.h"

namespace cb {

std::vector<std::string> FillList(std::string_view entries) {
    std::vector<std::string> list;
    // Only the test trims: entries are kept as they stand, so "a| |b" gives {"a", "b"} and " c"
    // stays " c".
    for (const std::string& entry : split(entries, "|"))
        if (!CleanEnds(entry).empty()) list.push_back(entry);
    return list;
}

void SiteList::show(std::string_view mode, const std::string& title, std::string_view entries) {
    if (m_view) m_view->showSiteList(std::string(mode), title, FillList(entries));
}

void SiteList::DoAction(std::string_view mode, const std::string& entry) {
    if (CleanEnds(entry).empty()) return;
    if (mode == kSiteListSongMode) {
        m_app.window().setSongTitle(entry);
        m_app.onSongTitleEntered(entry);
    } else if (mode == kSiteListSubmitMode) {
        m_app.shell().setClipboardText(lyricsBody(m_app.lyricsText()));
        m_app.shell().openUrl(m_app.options().SearchEngine +
                              "search?hl=en&lr=&ie=ISO-8859-1&safe=off&q=submit%7Cadd+site%3A" +
                              entry + "&btnI=I%27m+Feeling+Lucky&lr=");
    }
}

std::string submitSites(const SiteFilters& filters) {
    std::vector<std::string> sites;
    const std::vector<std::string>& list = filters.list();
    // Only every third filter entry, counting from the first, is read as a site.
    for (std::size_t i = 0; i < list.size(); i += 3) {
        const std::string site = replaceAllNoCase(list[i], "www.", "");
        if (CleanEnds(site).empty()) continue;
        if (std::find(sites.begin(), sites.end(), site) == sites.end()) sites.push_back(site);
    }
    std::string joined;
    for (const std::string& site : sites) joined += (joined.empty() ? "" : "|") + site;
    return joined;
}

}  // namespace cb

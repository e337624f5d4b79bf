#include "app/site_list.h"

#include "app/app.h"
#include "base/strings.h"
#include "platform/site_list_view.h"

namespace cb {

std::vector<std::string> FillList(std::string_view entries) {
    std::vector<std::string> list;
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
    }
}

}  // namespace cb

#pragma once
// The commands over the whole cache and over the current song's entry: the
// full-text cache search, the scan for karaoke files never posted, and the
// cache information box. The scans read the cache a slice at a time from the
// timCacheScan timer, with their progress in the status panel, and hand
// their results to the site list window's song mode.

#include <memory>
#include <string>

#include "cache/cache_scan.h"

namespace cb {

class App;
class SiteList;

class CacheTools {
public:
    CacheTools(App& app, SiteList& siteList) : m_app(app), m_siteList(siteList) {}
    CacheTools(const CacheTools&) = delete;
    CacheTools& operator=(const CacheTools&) = delete;

    // Asks for the words and starts the search (`SearchCache`).
    void SearchCache();
    // Starts the scan for karaoke files without an author (`UnsubmittedKaraoke`).
    void UnsubmittedKaraoke();
    // timCacheScan: the next slice of the scan in progress.
    void onScanTimer();
    bool scanning() const { return m_scan != nullptr; }
    // The current song's cache entry in a message box.
    void showCacheInfo();
    // The box's text for the current song ("" without one).
    std::string cacheInfoText();
    const std::string& lastSearch() const { return m_lastSearch; }

private:
    void start(std::unique_ptr<CacheScan> scan);
    void finish();

    App& m_app;
    SiteList& m_siteList;
    std::unique_ptr<CacheScan> m_scan;
    std::string m_lastSearch;
};

}  // namespace cb

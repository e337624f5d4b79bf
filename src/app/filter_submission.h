#pragma once
// The filter submission window's logic: the page of the lyrics on screen
// loaded into it, the site's existing filters to step through, the test of a
// start and an end string, and the proposal sent to the service. The page
// download is asynchronous and carries the load it was for; one for an
// earlier load, or for a closed window, is dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/filter_submission_view.h"
#include "platform/http_client.h"
#include "retrieve/site_filters.h"

namespace cb {

class App;

class FilterSubmission final : public FilterSubmissionEvents {
public:
    explicit FilterSubmission(App& app) : m_app(app) {}
    ~FilterSubmission() override { close(); }
    FilterSubmission(const FilterSubmission&) = delete;
    FilterSubmission& operator=(const FilterSubmission&) = delete;

    // Without a window (the headless program) the form is not offered.
    void setView(FilterSubmissionView* view) { m_view = view; }
    // Opens the window for the lyrics on screen with these strings proposed;
    // empty ones show the site's first existing filter.
    void open(const std::string& startString, const std::string& endString);
    void close();
    bool tested() const { return m_tested; }
    // The page as the window holds it (one line).
    const std::string& page() const { return m_page; }

    // FilterSubmissionEvents
    void onAddressEntered() override;
    void onTest() override;
    void onPost() override;
    void onStringsEdited() override { m_tested = false; }
    void onFilterScrolled(int index) override;
    void onCleanedClicked(std::size_t position) override;
    void onClosed() override;

private:
    // `closeOnFailure`: the first load of the window closes it when the page
    // cannot be had; a later one keeps what the user typed.
    void loadPage(const std::string& address, bool closeOnFailure);
    void pageArrived(std::uint64_t load, bool closeOnFailure, const std::string& bytes);
    void proposalArrived(std::uint64_t window, const std::string& reply);
    void cancelLoad();

    App& m_app;
    FilterSubmissionView* m_view = nullptr;
    std::vector<SiteFilter> m_existing;
    std::string m_address;  // the page loaded
    std::string m_page;
    std::size_t m_cutStart = 0;  // where the tested cut begins in the page (bytes)
    bool m_tested = false;
    FetchId m_fetch = 0;
    std::uint64_t m_load = 0;    // the page load a download is for
    std::uint64_t m_window = 0;  // counts the window's openings
};

}  // namespace cb

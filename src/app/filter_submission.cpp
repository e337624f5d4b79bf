/*
 * Drives the filter submission window. open resets the view, works out the page address, shows the
 * site's existing filters or the proposed strings, and loads the page. onTest checks the start and
 * end strings against the loaded page, and onPost sends the proposal through the community feature
 * only after a test has passed. The counters m_load and m_window tag every asynchronous
 * completion, so a reply for an earlier load or an earlier window is ignored or only reported.
 */
#include "app/filter_submission.h"

#include <algorithm>
#include <utility>

#include "app/app.h"
#include "app/dialogs.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "retrieve/http_parsing.h"
#include "retrieve/page_decoding.h"
#include "service/filter_proposal.h"

namespace cb {

namespace {

// Lyrics pages with their menus and scripts stay well below this.
constexpr std::size_t kPageCap = 2 * 1024 * 1024;
constexpr const char* kPageUnavailable = "The page could not be downloaded: ";
constexpr const char* kProposalNotTaken = "The service did not take the filter: ";
constexpr std::string_view kSourceLine = "Downloaded from: ";
constexpr const char* kProposalUnanswered = "no answer, please try again later";

// The byte offset of character `position` in UTF-8 text (its end when beyond).
std::size_t byteOffsetOf(std::string_view text, std::size_t position) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < position && at < text.size(); ++n)
        at += decodeUtf8At(text, at).length;
    return std::min(at, text.size());
}

}  // namespace

void FilterSubmission::open(const std::string& startString, const std::string& endString) {
    if (!m_view) return;
    // close cancels any earlier load first, and the increment below marks proposal replies for
    // earlier windows as stale.
    close();
    ++m_window;
    m_view->openSubmission(*this);
    m_view->setInstructions(filterInstructions());
    m_view->setAuthor(m_app.options().Login);
    m_view->setErrors("");
    m_view->setCleaned("");
    m_view->setLabel("");
    m_tested = false;
    m_page.clear();
    m_address = m_app.lyricsSource();
    // A dropped filter link leaves its page as the text's last line.
    if (const std::size_t at = findNoCase(m_app.lyricsText(), kSourceLine);
        m_address.empty() && at != npos)
        m_address = trimSpaces(m_app.lyricsText().substr(at + kSourceLine.size()));
    m_view->setSource("");
    m_view->setPageAddress(m_address.empty() ? kNoUrlDetected : m_address);
    m_existing = m_app.siteFilters().filtersFor(m_address);
    m_view->setFilterScroll(static_cast<int>(m_existing.size()), 0);
    const bool proposed = !startString.empty() || !endString.empty();
    // Proposed strings take priority; with none and existing filters on record, the first existing
    // filter fills the fields.
    if (proposed || m_existing.empty()) {
        m_view->setStartString(startString);
        m_view->setEndString(endString);
    } else {
        onFilterScrolled(0);
    }
    m_app.MsgBoxX(kTryExistingFilters, messageStyle(MessageButtons::Ok, MessageIcon::Information));
    // Only web addresses are loaded; with closeOnFailure set, a page that fails to load closes the
    // window.
    if (isWebAddress(m_address)) loadPage(m_address, true);
}

void FilterSubmission::close() {
    cancelLoad();
    if (m_view && m_view->submissionOpen()) m_view->closeSubmission();
}

void FilterSubmission::cancelLoad() {
    // m_fetch is reset to 0 before the cancel, and bumping m_load makes any completion already
    // queued stale.
    if (m_fetch != 0) m_app.road().cancelFetch(std::exchange(m_fetch, 0));
    ++m_load;
}

void FilterSubmission::loadPage(const std::string& address, bool closeOnFailure) {
    cancelLoad();
    m_address = address;
    m_page.clear();
    m_tested = false;
    m_view->setSource(kLoadingPage);
    m_fetch = m_app.road().fetch(address, kPageCap, false,
                                 [this, load = m_load, closeOnFailure](const std::string& bytes) {
                                     pageArrived(load, closeOnFailure, bytes);
                                 });
}

void FilterSubmission::pageArrived(std::uint64_t load, bool closeOnFailure,
                                   const std::string& bytes) {
    if (load != m_load || !m_view || !m_view->submissionOpen()) return;
    m_fetch = 0;
    // An empty reply counts as a failed download.
    if (bytes.empty()) {
        m_app.Say(kPageUnavailable + m_address);
        if (closeOnFailure) {
            close();
            return;
        }
        m_view->setSource("");
        m_view->setErrors(kPageUnavailable + m_address);
        return;
    }
    // Tests and the clicked-line lookup search this one-line decoded page, not the raw bytes.
    m_page = onePageLine(decodePage(bytes, "").text);
    m_view->setSource(m_page);
}

void FilterSubmission::onAddressEntered() {
    const std::string address = completedPageAddress(m_view->pageAddress());
    if (address.empty()) return;
    m_view->setPageAddress(address);
    m_view->setErrors("");
    // A typed address keeps the window open when its page fails to load.
    loadPage(address, false);
}

void FilterSubmission::onFilterScrolled(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_existing.size()) return;
    const SiteFilter& filter = m_existing[static_cast<std::size_t>(index)];
    m_view->setStartString(filter.startMarker);
    m_view->setEndString(filter.endMarker);
    // Changed strings need a fresh test before posting.
    m_tested = false;
}

void FilterSubmission::onTest() {
    const std::string start = m_view->startString();
    const std::string end = m_view->endString();
    const FilterTest test = testFilter(m_page, start, end);
    if (!test.error.empty()) {
        m_view->setErrors(test.error);
        m_tested = false;
        return;
    }
    m_view->setErrors("");
    m_view->selectSource(test.selectionStart, test.selectionLength);
    // The cut start is recorded so onCleanedClicked searches the page only from the filter's start
    // on.
    m_cutStart = findNoCase(m_page, start);
    m_view->setCleaned(test.cleaned);
    m_view->setLabel(kTestedLabel);
    m_tested = true;
}

void FilterSubmission::onPost() {
    // Posting needs the last test to have passed; any page load or filter change clears this flag.
    if (!m_tested) {
        m_app.MsgBoxX(kTestFirst, messageStyle(MessageButtons::Ok, MessageIcon::Exclamation));
        return;
    }
    if (holdsUnclosedTags(m_view->cleaned())) {
        m_view->setErrors(m_view->errors() + kUnclosedTags);
        return;
    }
    FilterProposalRequest request;
    request.user = m_app.options().Login;
    request.url = m_address;
    request.domain = proposalDomain(m_address);
    request.start = m_view->startString();
    request.end = m_view->endString();
    m_app.community().proposeFilter(
        filterProposalAddress(m_app.options().ServiceRoot, request),
        [this, window = m_window](const std::string& reply) { proposalArrived(window, reply); });
}

void FilterSubmission::proposalArrived(std::uint64_t window, const std::string& reply) {
    const bool open = window == m_window && m_view && m_view->submissionOpen();
    if (proposalTaken(reply)) {
        // Thanks are shown even when the window has since closed.
        m_app.MsgBoxX(kProposalThanks, messageStyle(MessageButtons::Ok, MessageIcon::Information));
        return;
    }
    // The strings stay in the window, to be sent again.
    const std::string why = reply.empty() ? kProposalUnanswered : trimSpaces(reply.substr(0, 200));
    if (open) m_view->setErrors(m_view->errors() + "\r\n-----\r\n" + kProposalNotTaken + why);
    m_app.Say(kProposalNotTaken + why);
}

void FilterSubmission::onCleanedClicked(std::size_t position) {
    const std::string cleaned = m_view->cleaned();
    const std::size_t at = byteOffsetOf(cleaned, position);
    // The line is bounded by the LF before the click and the CR after it. For "ab\r\ncd", clicking
    // position 4 gives lineStart 4, lineEnd 6 and the line "cd"; at 0 the search from the front is
    // skipped.
    std::size_t lineStart = cleaned.rfind('\n', at == 0 ? 0 : at - 1);
    lineStart = lineStart == npos || at == 0 ? 0 : lineStart + 1;
    std::size_t lineEnd = cleaned.find('\r', at);
    if (lineEnd == npos) lineEnd = cleaned.size();
    const std::string line = trimSpaces(cleaned.substr(lineStart, lineEnd - lineStart));
    if (line.empty()) return;
    const std::size_t found = findNoCase(m_page, line, m_cutStart);
    if (found == npos) return;
    // The view selects by characters, so the byte offsets are converted into code point counts.
    m_view->selectSource(codePointCount(std::string_view(m_page).substr(0, found)),
                         codePointCount(line));
}

void FilterSubmission::onClosed() { cancelLoad(); }

}  // namespace cb

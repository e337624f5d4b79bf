/*
 * The filter submission window's logic, with no state of its own: onePageLine flattens the fetched
 * page for display, testFilter finds the typed start and end strings in a page, ignoring case, and
 * passes the text between them to cleanProposalText, and holdsUnclosedTags flags a cleaned text
 * that still holds angle brackets. completedPageAddress and proposalDomain turn what the user
 * typed into the page address and the domain the filter is filed under. filterProposalAddress
 * builds the request carrying user, address, domain and both strings, and proposalTaken reads the
 * service's answer.
 */
#include "service/filter_proposal.h"

#include <algorithm>

#include "base/remove_blocks.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "service/service_requests.h"

namespace cb {

std::string filterInstructions() {
    return "This is the form for submitting new filters and for correcting no longer working "
           "ones.\r\n\r\n"
           "One filter is used for one specific site (domain). It is a start string and an end "
           "string taken from the HTML of the site's pages: the lyrics stand between them, and "
           "because every page of the site is built from the same template, the same two "
           "strings cut the lyrics out of every one of its pages.\r\n\r\n"
           "These filters are mainly aimed at large lyrics databases with thousands of songs. "
           "Please do not send filters for small sites that hold only a few lyrics.\r\n\r\n"
           "Filters are not intended for searching the sites, this is provided by general "
           "search engines, they are solely used for cleaning up of what's returned from "
           "search engines.\r\n\r\n"
           "So, your task is: find the Start and End string within the HTML in the box above "
           "and type them into the two boxes. Then press Test: the text found between them is "
           "cleaned of its HTML and shown below, so you see what the program would show.\r\n\r\n"
           "Keep trying to find SHORTEST POSSIBLE strings that will work. They must not hold "
           "anything of the artist, the song or its lyrics, only the page's HTML, so that they "
           "fit every song of the site. When the cleaned text below is the whole lyrics and "
           "nothing else, send the filter with the POST button.\r\n\r\n"
           "If you're not really sure you understand the rules above, please better don't post "
           "anything, as even wrong filters have to be manually reviewed and then removed.\r\n\r\n"
           " Thanks for your help";
}

std::string onePageLine(std::string_view page) {
    std::string line;
    line.reserve(page.size());
    // Only CR, LF and TAB are dropped; blanks stay.
    for (const char c : page)
        if (c != '\r' && c != '\n' && c != '\t') line += c;
    return line;
}

std::string cleanProposalText(std::string_view html) {
    // Whole blocks go before tags are stripped, because stripping removes only the tags and would
    // leave the comment text or style rules behind as visible text.
    std::string text = RemoveBlocks(html, "<!--", "-->");
    text = RemoveBlocks(text, "<style", "</style>");
    text = RemoveBlocks(text, "<applet", "</applet>");
    // Both self-closing forms become "<br>" first; otherwise the "<br>" replacement would not
    // match them, and they would be stripped as ordinary tags without a line break.
    text = replaceAllNoCase(text, "<br />", "<br>");
    text = replaceAllNoCase(text, "<br/>", "<br>");
    text = replaceAllNoCase(text, "<br>", "\r\n");
    std::string out;
    out.reserve(text.size());
    // inTag skips everything up to the next ">"; blank keeps a run of blanks and tabs to one
    // blank, so "a \t b" becomes "a b", while CR LF from line breaks survives.
    bool inTag = false;
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inTag) {
            if (c == '>') inTag = false;
            continue;
        }
        // A tag opens with "<" and a letter, "/" or "!"; a lone "<" stays, so
        // that a cut through a tag shows.
        if (c == '<' && i + 1 < text.size()) {
            const char next = text[i + 1];
            const bool tagStart = next == '/' || next == '!' || (next >= 'a' && next <= 'z') ||
                                  (next >= 'A' && next <= 'Z');
            // A tag-like "<" with no ">" anywhere after it is kept as text, so a trailing "<p"
            // stays visible and holdsUnclosedTags reports it.
            if (tagStart && text.find('>', i) != std::string::npos) {
                inTag = true;
                continue;
            }
        }
        if (c == ' ' || c == '\t') {
            if (!blank) out += ' ';
            blank = true;
            continue;
        }
        blank = false;
        out += c;
    }
    return out;
}

// Example: page "xx<b>lyrics</b>", start "<b>", end "</b>": from 2, to 11, selection 2 and 13
// (both markers included), cleaned text "lyrics". The end is searched only after the whole start
// string, so the two cannot overlap.
FilterTest testFilter(std::string_view page, std::string_view start, std::string_view end) {
    FilterTest test;
    if (start.empty() || end.empty()) {
        test.error = kStringsMissing;
        return test;
    }
    const std::size_t from = findNoCase(page, start);
    if (from == npos) {
        test.error = kStartNotFound;
        return test;
    }
    const std::size_t to = findNoCase(page, end, from + start.size());
    if (to == npos) {
        test.error = kEndNotFound;
        return test;
    }
    // Counted in code points rather than bytes, so multi-byte characters before the cut give a
    // smaller start than the byte offset.
    test.selectionStart = codePointCount(page.substr(0, from));
    test.selectionLength = codePointCount(page.substr(from, to + end.size() - from));
    test.cleaned = cleanProposalText(page.substr(from + start.size(), to - from - start.size()));
    return test;
}

bool holdsUnclosedTags(std::string_view cleaned) {
    return cleaned.find('<') != npos || cleaned.find('>') != npos;
}

std::string completedPageAddress(std::string_view typed) {
    std::string address = trimSpaces(typed);
    if (address.empty() || startsWithNoCase(address, "http://") ||
        startsWithNoCase(address, "https://"))
        return address;
    const std::size_t hostEnd = address.find_first_of("/?#");
    const std::string host = address.substr(0, hostEnd);
    const bool bareDomain =
        !startsWithNoCase(host, "www.") && std::count(host.begin(), host.end(), '.') == 1;
    return "http://" + std::string(bareDomain ? "www." : "") + address;
}

std::string proposalDomain(std::string_view address) {
    std::string_view rest = address;
    if (const std::size_t slashes = rest.find("//"); slashes != npos)
        rest = rest.substr(slashes + 2);
    std::string host(rest.substr(0, rest.find_first_of("/?#")));
    if (startsWithNoCase(host, "www.")) host.erase(0, 4);
    return toLower(host);
}

// serviceRoot is prepended as it stands, so it must end with "/". The end string travels as
// "endstring".
std::string filterProposalAddress(std::string_view serviceRoot, const FilterProposalRequest& p) {
    return std::string(serviceRoot) + "cantabox/newfilter.php?user=" + formValue(p.user) +
           "&url=" + formValue(p.url) + "&domain=" + formValue(p.domain) +
           "&start=" + formValue(p.start) + "&endstring=" + formValue(p.end);
}

// An empty reply counts as refused, and so does any "Error", in any case.
bool proposalTaken(std::string_view reply) {
    return !reply.empty() && !containsNoCase(reply, "Error");
}

}  // namespace cb

#pragma once
// A site filter proposed to the community service from the filter submission
// window: its instructions, the test of a start and an end string against the
// page, the window's own HTML cleaner and the request that sends it.

#include <cstddef>
#include <string>
#include <string_view>

namespace cb {

inline constexpr const char* kNoUrlDetected = "No url detected.";
inline constexpr const char* kLoadingPage = "Loading ... please wait";
inline constexpr const char* kTryExistingFilters =
    "Before you start, test if any of the original filters work!\r\n"
    "If any of them does, please don't send us new one";
inline constexpr const char* kStringsMissing =
    "Start or End string missing! Read instructions above!";
inline constexpr const char* kStartNotFound = "Start string not found";
inline constexpr const char* kEndNotFound = "End string not found";
inline constexpr const char* kUnclosedTags =
    "\r\n-----\r\nCleaned text contains unclosed tags, fix the filters";
inline constexpr const char* kTestFirst = "Test filters first!";
inline constexpr const char* kProposalThanks = "Thank you for posting. Filter will be evaluated.";
inline constexpr const char* kCleanedTitle = "Parsed Page - clean lyrics";
// Shown above the cleaned text once a test found both strings.
inline constexpr const char* kTestedLabel =
    "Is the text below the full lyrics, and nothing else? Remember, start and end strings hold "
    "no lyrics,\r\n only html TAGS. If lyrics are complete, click POST.";

// The instructions of the window, paragraph after paragraph.
std::string filterInstructions();

// The page as the window shows it: one long line, without CR, LF and TAB.
std::string onePageLine(std::string_view page);

// The window's cleaner: comments, style and applet blocks and images go,
// line breaks ("<br>", "<br/>", "<br />") become CR LF, runs of blanks and
// tabs become one blank, and every other tag goes.
std::string cleanProposalText(std::string_view html);

struct FilterTest {
    std::string error;               // "" when both strings were found
    std::size_t selectionStart = 0;  // the cut in the page, in characters
    std::size_t selectionLength = 0;
    std::string cleaned;
};
// Finds the start string (any case) and the end string after it in the page.
FilterTest testFilter(std::string_view page, std::string_view start, std::string_view end);

// A cleaned text still holding "<" or ">" means a string cut a tag in two.
bool holdsUnclosedTags(std::string_view cleaned);

// What the user typed in the address box, made an address: "http://" in
// front when no scheme is there, and "www." too for a bare domain.
std::string completedPageAddress(std::string_view typed);

// The domain a filter is filed under: the address's host without "www.".
std::string proposalDomain(std::string_view address);

struct FilterProposalRequest {
    std::string user;
    std::string url;
    std::string domain;
    std::string start;
    std::string end;
};
// Every value percent-encoded.
std::string filterProposalAddress(std::string_view serviceRoot, const FilterProposalRequest& p);

// The service took the proposal: an answer without "Error".
bool proposalTaken(std::string_view reply);

}  // namespace cb

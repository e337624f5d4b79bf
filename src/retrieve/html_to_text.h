#pragma once
// Turning a lyrics page's HTML into the plain text of the lyrics view, and
// noticing an index page that lists the song as a link worth following.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Makes line structure explicit, as a browser shows it: inside each "<pre"
// block (through its "</pre>", or to the end) every line break becomes "<br>"
// (a break next to an existing "<br>" merges with it) and the block is
// followed by "<br>"; its "<pre"/"</pre>" are renamed "<per"/"</per>".
// Everywhere "<br />" and "<hr>" become "<br>" and remaining CR and LF
// characters are deleted. One pass.
std::string replacePREs(std::string_view page);

struct PageLink {
    std::string address;  // absolute
    std::string text;     // entities decoded
};

enum class PageVerdict {
    Text,        // the page's text; the caller clears the status bar text and its retry flag
    NotFound,    // a "not found" page: its visible text says "404" and it has links
    Redirected,  // a link to the song was followed: a new download has started
};

struct PageText {
    PageVerdict verdict = PageVerdict::Text;
    // The converted text; empty for NotFound; "redirected" for Redirected.
    std::string text;
    std::vector<PageLink> links;  // in page order
    std::size_t bestLink = 0;     // 1-based index of the song's link in `links`; 0: none
};

// What the converter reads about the page and the current song.
struct PageContext {
    std::string_view address;   // the current page address: links resolve against it
    std::string_view songName;  // the song name of the current song key
    int filterDigits = 0;       // the digit-filter setting the character filter follows
};

// How often a link has been followed for the current song. The search sets the
// counter to 0 for each new song; page processing sets it to the maximum to
// stop further follows.
struct FollowState {
    std::uint16_t counter = 0;
    std::uint16_t maximum = 2;
};

// Whom the converter tells about its verdict, besides returning it.
struct PageHooks {
    // The search should try its next candidate.
    std::function<void()> notFound;
    // Download `address` now: the search sets its retry flag, shows the
    // follow notice with `followCount` and starts the download. Without this
    // hook no link is followed.
    std::function<void(const std::string& address, std::uint16_t followCount)> follow;
};

// The page (after replacePREs) as plain text with CR LF line ends: blanks
// collapsed; style, applet and comment blocks removed; "br", "br/", "p" and
// "/p" tags give CR LF; link texts are left out and collected as links (a
// link runs from "<a href" to "/a", "/td" or "/tr"); brace blocks removed;
// entities decoded (specchars); runs of blanks and blank lines collapsed.
//
// A page with links is judged first. Its text contains "404": NotFound, and
// the notFound hook runs. Otherwise a link is followed when the page has at
// least 10 links, one of them names the song, and the follow counter is below
// its maximum: the counter goes up, the follow hook runs with the link's
// address (blanks as "%20") and the verdict is Redirected. A link names the
// song when its text, passed through the character filter with the letters
// a-z and the blank, contains (case-sensitively) the first floor(0.6 n + 1)
// characters of the song name so filtered (n characters long), its address is
// not the page's own and lies on the page's host (GetDomain); the last such
// link counts. An empty song name names no link.
PageText html2text2(std::string_view page, const PageContext& context, FollowState& follow,
                    const PageHooks& hooks = {});

}  // namespace cb

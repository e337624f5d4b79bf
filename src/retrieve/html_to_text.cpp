#include "retrieve/html_to_text.h"

#include <cstring>

#include "base/character_filter.h"
#include "base/remove_blocks.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "retrieve/address.h"
#include "retrieve/entities.h"
#include "retrieve/html_tokenizer.h"

namespace cb {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// The characters a link text and the song name keep for the song-link test.
constexpr std::string_view kLinkLetters = "abcdefghijklmnopqrstuvwxyz ";
constexpr std::size_t kMinLinksToFollow = 10;

// Each replace chain below ("four blanks by one, then three by one...") acts
// on every maximal run on its own, so a run's length after the chain is a
// formula, and the chain becomes one pass.

// Four blanks by one, then three by one, then two by one.
std::size_t blanksAfterFourThreeTwo(std::size_t n) {
    n = n / 4 + n % 4;
    n = n / 3 + n % 3;
    return n / 2 + n % 2;
}

// Three blanks by one, then two by one, twice.
std::size_t blanksAfterThreeTwoTwo(std::size_t n) {
    n = n / 3 + n % 3;
    n = n / 2 + n % 2;
    return n / 2 + n % 2;
}

// Four CR LF by two, then three CR LF by two.
std::size_t lineEndsAfterFourThree(std::size_t n) {
    n = n / 4 * 2 + n % 4;
    return n / 3 * 2 + n % 3;
}

// Whether `text` holds `marker` (ASCII, ignoring case). A quick look that
// lets the common page skip a whole pass: memchr finds each candidate start.
bool holdsMarker(std::string_view text, std::string_view marker) {
    char lower = toLowerAscii(marker[0]);
    char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    for (char first : {lower, upper}) {
        const char* data = text.data();
        const char* end = data + text.size();
        for (const char* p = data; p < end;) {
            p = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(end - p)));
            if (p == nullptr) break;
            if (equalsNoCase(text.substr(static_cast<std::size_t>(p - data), marker.size()),
                             marker))
                return true;
            ++p;
        }
        if (upper == lower) break;
    }
    return false;
}

std::string removeBlocksIfAny(std::string text, std::string_view open, std::string_view close) {
    if (!holdsMarker(text, open)) return text;
    return RemoveBlocks(text, open, close);
}

std::size_t findFlowBreak(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<' || c == '\r' || c == '\n') return i;
    }
    return npos;
}

std::size_t findBlankOrTab(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == ' ' || text[i] == '\t') return i;
    return npos;
}

// The first blank-collapsing step: runs of blanks shrink, then each tab
// becomes a blank (so a tab is never merged with its neighbours).
std::string collapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t hit = findBlankOrTab(text, i);
        if (hit == npos) hit = text.size();
        out.append(text, i, hit - i);
        i = hit;
        if (i == text.size()) break;
        if (text[i] == '\t') {
            out.push_back(' ');
            ++i;
            continue;
        }
        std::size_t end = text.find_first_not_of(' ', i);
        if (end == npos) end = text.size();
        out.append(blanksAfterFourThreeTwo(end - i), ' ');
        i = end;
    }
    return out;
}

bool isBlankAt(std::string_view text, std::size_t i, std::size_t& width) {
    if (text[i] == ' ') {
        width = 1;
        return true;
    }
    // U+00A0 counts as a blank here.
    if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
        width = 2;
        return true;
    }
    return false;
}

// The final clean-up: U+00A0 becomes a blank; runs of blanks shrink; a blank
// before CR LF goes; runs of CR LF shrink.
std::string tidyText(std::string_view text) {
    std::string blanks;
    blanks.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = 0;
        if (!isBlankAt(text, i, width)) {
            blanks.push_back(text[i++]);
            continue;
        }
        std::size_t run = 0;
        while (i < text.size() && isBlankAt(text, i, width)) {
            ++run;
            i += width;
        }
        std::size_t keep = blanksAfterThreeTwoTwo(run);
        if (text.substr(i, 2) == kCrLf) --keep;
        blanks.append(keep, ' ');
    }

    // Dropping blanks can join line ends, so they are counted afterwards.
    std::string out;
    out.reserve(blanks.size());
    for (std::size_t i = 0; i < blanks.size();) {
        if (blanks.compare(i, 2, kCrLf) != 0) {
            out.push_back(blanks[i++]);
            continue;
        }
        std::size_t run = 0;
        while (blanks.compare(i, 2, kCrLf) == 0) {
            ++run;
            i += 2;
        }
        for (std::size_t k = lineEndsAfterFourThree(run); k > 0; --k) out += kCrLf;
    }
    return out;
}

// Outside pre blocks: "<br />" and "<hr>" become "<br>", CR and LF go.
// Stops before a "<pre" and returns its position (the text's size when none).
std::size_t appendFlowText(std::string& out, std::string_view text, bool stopAtPre) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t hit = findFlowBreak(text, i);
        if (hit == npos) hit = text.size();
        out.append(text, i, hit - i);
        i = hit;
        if (i == text.size()) break;
        if (text[i] != '<') {
            ++i;
        } else if (stopAtPre && equalsNoCase(text.substr(i, 4), "<pre")) {
            return i;
        } else if (equalsNoCase(text.substr(i, 6), "<br />")) {
            out += "<br>";
            i += 6;
        } else if (equalsNoCase(text.substr(i, 4), "<hr>")) {
            out += "<br>";
            i += 4;
        } else {
            out.push_back('<');
            ++i;
        }
    }
    return text.size();
}

// A pre block: every line break becomes "<br>", merging with a "<br>" right
// before or after it, and the block's own tags are renamed.
std::string convertPreBlock(std::string_view block) {
    std::string crs;
    crs.reserve(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
        char c = block[i];
        if (c == '\r' && i + 1 < block.size() && block[i + 1] == '\n') ++i;
        crs.push_back(c == '\n' ? '\r' : c);
    }
    std::string s = replaceAllNoCase(crs, "<br>\r", "<br>");
    s = replaceAllNoCase(s, "\r<br>", "<br>");
    s = replaceAll(s, "\r", "<br>");
    s = replaceAllNoCase(s, "<pre", "<per");
    return replaceAllNoCase(s, "</pre>", "</per>");
}

// The first `count` code points of a UTF-8 text.
std::string_view firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count == 0) break;
        --count;
    }
    return text.substr(0, i);
}

// Collects the page's links and picks the one that names the song.
class LinkCollector {
public:
    LinkCollector(const PageContext& context, PageText& result)
        : m_context(context), m_result(result), m_domain(GetDomain(context.address)) {
        std::string song =
            filtername(context.songName, kLinkLetters, false, false, context.filterDigits);
        // floor(0.6 * length + 1) of the filtered song name.
        std::size_t k = (6 * codePointCount(song) + 10) / 10;
        m_songStart = std::string(firstCodePoints(song, k));
    }

    void add(std::string_view href, std::string_view text) {
        PageLink link;
        link.address =
            resolveLink(m_context.address, replaceAllNoCase(trimSpaces(href), "&amp;", "&"));
        link.text = specchars(text);
        bool namesSong = false;
        // An empty song name would name every link.
        if (!m_songStart.empty()) {
            std::string filtered =
                filtername(link.text, kLinkLetters, false, false, m_context.filterDigits);
            namesSong = filtered.find(m_songStart) != npos &&
                        !equalsNoCase(link.address, m_context.address) &&
                        containsNoCase(link.address, m_domain);
        }
        m_result.links.push_back(std::move(link));
        if (namesSong) m_result.bestLink = m_result.links.size();
    }

private:
    const PageContext& m_context;
    PageText& m_result;
    std::string m_domain;
    std::string m_songStart;
};

bool isLineBreakTag(std::string_view name) {
    return name == "br" || name == "br/" || name == "p" || name == "/p";
}

bool endsLink(std::string_view name) { return name == "/td" || name == "/a" || name == "/tr"; }

}  // namespace

std::string replacePREs(std::string_view page) {
    std::string out;
    out.reserve(page.size() + page.size() / 8);
    std::size_t pos = 0;
    while (pos < page.size()) {
        std::size_t start = pos + appendFlowText(out, page.substr(pos), true);
        if (start == page.size()) break;
        std::size_t close = findNoCase(page, "</pre>", start + 4);
        std::size_t end = close == npos ? page.size() : close + 6;
        appendFlowText(out, convertPreBlock(page.substr(start, end - start)), false);
        out += "<br>";
        pos = end;
    }
    return out;
}

PageText html2text2(std::string_view page, const PageContext& context, FollowState& follow,
                    const PageHooks& hooks) {
    std::string html = collapseBlanks(page);
    html = removeBlocksIfAny(std::move(html), "<style", "</style>");
    html = removeBlocksIfAny(std::move(html), "<applet", "</applet>");
    html = removeBlocksIfAny(std::move(html), "<!--", "-->");
    if (holdsMarker(html, "imgsrc")) html = replaceAllNoCase(html, "imgsrc", "img src");

    PageText result;
    LinkCollector links(context, result);
    std::string out;
    out.reserve(html.size());
    std::string_view linkAddress;

    HtmlTokenizer tokens(html);
    HtmlToken token;
    while (tokens.next(token)) {
        switch (token.kind) {
            case HtmlTokenKind::Tag:
                if (token.name == "a") {
                    for (const HtmlAttribute& a : token.attributes())
                        if (a.name == "href") linkAddress = a.value;
                } else if (isLineBreakTag(token.name)) {
                    out += kCrLf;
                } else if (endsLink(token.name)) {
                    linkAddress = {};
                }
                break;
            case HtmlTokenKind::Text:
            case HtmlTokenKind::Comment:
                // A comment that survived the block removal (a stray "-->"
                // before the first "<!--" stops it) shows its text.
                if (linkAddress.empty())
                    out += token.text;
                else
                    links.add(linkAddress, token.text);
                break;
            case HtmlTokenKind::Declaration:
                break;
        }
    }

    out = specchars(removeBlocksIfAny(std::move(out), "{", "}"));

    if (!result.links.empty()) {
        if (out.find("404") != npos) {
            if (hooks.notFound) hooks.notFound();
            result.verdict = PageVerdict::NotFound;
            return result;
        }
        if (result.bestLink != 0 && result.links.size() >= kMinLinksToFollow &&
            follow.counter < follow.maximum && hooks.follow) {
            std::string address = replaceAll(result.links[result.bestLink - 1].address, " ", "%20");
            ++follow.counter;
            hooks.follow(address, follow.counter);
            result.verdict = PageVerdict::Redirected;
            result.text = "redirected";
            return result;
        }
    }
    result.text = tidyText(out);
    return result;
}

}  // namespace cb

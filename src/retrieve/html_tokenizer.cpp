/*
 * Splits an HTML page into text, tag, comment and declaration tokens in one forward pass. next()
 * tries each '<' as markup through readMarkup and readTag, and whatever fails to parse becomes
 * text through readText, so no byte is lost. Some state carries across calls. m_rawTextEnd is set
 * after a script or style start tag so their content comes back as a single text token. m_textFrom
 * and the two quote caches record positions already found hopeless, so a failed attempt is not
 * repeated. The token is cleared and refilled on each call, reusing its attribute storage.
 */
#include "retrieve/html_tokenizer.h"

#include "base/strings.h"

namespace cb {

namespace {

// The separators inside a tag: blank, tab, LF, CR and form feed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Only ASCII letters can start a tag name, so a '<' before a digit or a non-ASCII byte stays text.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Attribute names are stored lowered so attribute() can compare them exactly.
void assignLower(std::string& target, std::string_view text) {
    target.assign(text);
    for (char& c : target) c = toLowerAscii(c);
}

}  // namespace

// Looks only at the m_count attributes in use; the first match wins, so a repeated attribute keeps
// its first value.
std::optional<std::string_view> HtmlToken::attribute(std::string_view lowerName) const {
    for (const HtmlAttribute& a : attributes())
        if (a.name == lowerName) return a.value;
    return std::nullopt;
}

// Keeps m_attributes and their name buffers; setting m_count to 0 is what empties the list.
void HtmlToken::clear() {
    kind = HtmlTokenKind::Text;
    source = {};
    text = {};
    name.clear();
    selfClosing = false;
    m_count = 0;
}

// The vector grows only when every slot is in use; a reused slot still holds an earlier token's
// attribute, so its name and value are cleared first.
HtmlAttribute& HtmlToken::addAttribute() {
    if (m_count == m_attributes.size()) m_attributes.emplace_back();
    HtmlAttribute& a = m_attributes[m_count++];
    a.name.clear();
    a.value = {};
    return a;
}

// The caches describe positions in the text, so they go back with the position; a leftover
// m_rawTextEnd would swallow the first tokens as script text.
void HtmlTokenizer::reset() {
    m_pos = 0;
    m_rawTextEnd = {};
    m_textFrom = npos;
    m_noDoubleQuoteFrom = npos;
    m_noSingleQuoteFrom = npos;
}

bool HtmlTokenizer::next(HtmlToken& token) {
    if (atEnd()) return false;
    token.clear();
    // After a script or style start tag, everything up to its end tag (or the end of the text) is
    // one text token. When the end tag follows at once, no empty token is made and the end tag is
    // read as an ordinary tag below.
    if (!m_rawTextEnd.empty()) {
        std::size_t end = findNoCase(m_html, m_rawTextEnd, m_pos);
        m_rawTextEnd = {};
        if (end == npos) end = m_html.size();
        if (end > m_pos) {
            token.text = m_html.substr(m_pos, end - m_pos);
            finish(token, HtmlTokenKind::Text, end);
            return true;
        }
    }
    // From m_textFrom on nothing is tried as markup. A '<' that fails is passed to readText with
    // the search starting one byte later, so it opens a text token and the position always
    // advances.
    if (m_pos < m_textFrom && m_html[m_pos] == '<' && readMarkup(token)) return true;
    readText(token, m_pos + 1);
    return true;
}

void HtmlTokenizer::finish(HtmlToken& token, HtmlTokenKind kind, std::size_t end) {
    token.kind = kind;
    token.source = m_html.substr(m_pos, end - m_pos);
    m_pos = end;
}

// Text from m_pos up to the next "<" that starts markup; `from` is where the
// search for it begins.
void HtmlTokenizer::readText(HtmlToken& token, std::size_t from) {
    std::size_t end = m_html.size();
    if (m_pos < m_textFrom) {
        for (std::size_t lt = m_html.find('<', from); lt != npos; lt = m_html.find('<', lt + 1)) {
            if (lt + 1 >= m_html.size()) break;
            char c = m_html[lt + 1];
            // Stops at the same starts that readMarkup accepts; if one of them then fails, next()
            // takes it as text from the following byte.
            if (isLetter(c) || c == '!' || c == '?' ||
                (c == '/' && lt + 2 < m_html.size() && isLetter(m_html[lt + 2]))) {
                end = lt;
                break;
            }
        }
    }
    token.text = m_html.substr(m_pos, end - m_pos);
    finish(token, HtmlTokenKind::Text, end);
}

bool HtmlTokenizer::readMarkup(HtmlToken& token) {
    const std::size_t n = m_html.size();
    const std::size_t p = m_pos;
    if (p + 1 >= n) return false;
    char c = m_html[p + 1];
    // Comments are checked before declarations because both begin with '<!'.
    if (c == '!' && m_html.substr(p + 2, 2) == "--") {
        std::size_t innerStart = p + 4;
        std::size_t innerEnd;
        std::size_t end;
        // '<!-->' and '<!--->' are complete empty comments.
        if (m_html.substr(innerStart, 1) == ">") {
            innerEnd = innerStart;
            end = innerStart + 1;
        } else if (m_html.substr(innerStart, 2) == "->") {
            innerEnd = innerStart;
            end = innerStart + 2;
        } else {
            // Example: '<!-- a -->' gives the text ' a ' and a 10-byte source; with no '-->' the
            // comment runs to the end of the text.
            innerEnd = m_html.find("-->", innerStart);
            end = innerEnd == npos ? n : innerEnd + 3;
            if (innerEnd == npos) innerEnd = n;
        }
        token.text = m_html.substr(innerStart, innerEnd - innerStart);
        finish(token, HtmlTokenKind::Comment, end);
        return true;
    }
    if (c == '!' || c == '?') {
        std::size_t gt = m_html.find('>', p + 2);
        // An unterminated declaration turns this '<' and everything after it into text.
        if (gt == npos) {
            m_textFrom = p;
            return false;
        }
        token.text = m_html.substr(p + 2, gt - p - 2);
        finish(token, HtmlTokenKind::Declaration, gt + 1);
        return true;
    }
    if (isLetter(c)) return readTag(token, p + 1, false);
    if (c == '/' && p + 2 < n && isLetter(m_html[p + 2])) return readTag(token, p + 2, true);
    return false;
}

// noneFrom is a start from which this quote was already sought in vain; the text never changes, so
// any search from there or later fails at once without scanning.
std::size_t HtmlTokenizer::findQuote(char quote, std::size_t from) {
    std::size_t& noneFrom = quote == '"' ? m_noDoubleQuoteFrom : m_noSingleQuoteFrom;
    if (from >= noneFrom) return npos;
    std::size_t found = m_html.find(quote, from);
    if (found == npos) noneFrom = from;
    return found;
}

bool HtmlTokenizer::readTag(HtmlToken& token, std::size_t nameStart, bool endTag) {
    const std::size_t n = m_html.size();
    std::size_t q = nameStart;
    while (q < n && !isSpace(m_html[q]) && m_html[q] != '/' && m_html[q] != '>') ++q;
    if (endTag) token.name = "/";
    for (std::size_t k = nameStart; k < q; ++k) token.name.push_back(toLowerAscii(m_html[k]));

    // Running out of text inside a tag makes the whole tag and the rest text: m_pos still points
    // at this '<', and next() falls back to readText.
    auto fail = [&] {
        token.clear();
        m_textFrom = m_pos;
        return false;
    };
    for (;;) {
        while (q < n && isSpace(m_html[q])) ++q;
        if (q >= n) return fail();
        char c = m_html[q];
        if (c == '>') {
            ++q;
            break;
        }
        // A '/' that is not followed by '>' is skipped like whitespace.
        if (c == '/') {
            ++q;
            if (q < n && m_html[q] == '>') {
                token.selfClosing = true;
                ++q;
                break;
            }
            continue;
        }
        // An attribute: its name may begin with "=", as browsers read it.
        std::size_t attrStart = q++;
        while (q < n && !isSpace(m_html[q]) && m_html[q] != '/' && m_html[q] != '>' &&
               m_html[q] != '=')
            ++q;
        HtmlAttribute& attr = token.addAttribute();
        assignLower(attr.name, m_html.substr(attrStart, q - attrStart));
        std::size_t afterName = q;
        while (q < n && isSpace(m_html[q])) ++q;
        // With no '=' after it, the attribute has an empty value; q returns to just after the
        // name, and the loop skips the whitespace again.
        if (q >= n || m_html[q] != '=') {
            q = afterName;
            continue;
        }
        ++q;
        while (q < n && isSpace(m_html[q])) ++q;
        if (q >= n) return fail();
        char quote = m_html[q];
        if (quote == '"' || quote == '\'') {
            // The closing quote may lie past this tag's '>', in which case the value takes in that
            // '>' too.
            std::size_t close = findQuote(quote, q + 1);
            if (close == npos) {
                // Unclosed: the value ends where the tag does.
                close = m_html.find('>', q + 1);
                if (close == npos) return fail();
                attr.value = m_html.substr(q + 1, close - q - 1);
                // q stays on the '>' so the next loop pass ends the tag there.
                q = close;
            } else {
                attr.value = m_html.substr(q + 1, close - q - 1);
                q = close + 1;
            }
        } else {
            std::size_t valueStart = q;
            while (q < n && !isSpace(m_html[q]) && m_html[q] != '>') ++q;
            attr.value = m_html.substr(valueStart, q - valueStart);
        }
    }

    // Only a start tag such as '<br/>' or '<br />' is renamed; '</br/>' stays '/br'.
    if (!endTag && token.selfClosing && token.name == "br") token.name = "br/";
    // A self-closing '<script/>' or an end tag opens no raw-text run.
    if (!endTag && !token.selfClosing) {
        if (token.name == "script")
            m_rawTextEnd = "</script";
        else if (token.name == "style")
            m_rawTextEnd = "</style";
    }
    finish(token, HtmlTokenKind::Tag, q);
    return true;
}

}  // namespace cb

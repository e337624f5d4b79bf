#pragma once
// A forgiving HTML tokenizer for downloaded pages. It never fails: whatever
// the markup, the sources of its tokens put together are the input again.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

enum class HtmlTokenKind {
    Text,         // a run of text, entities as written
    Tag,          // a start or end tag
    Comment,      // "<!--" ... "-->"
    Declaration,  // "<!DOCTYPE ...>", "<![CDATA[...]>", "<?xml ...?>"
};

struct HtmlAttribute {
    std::string name;        // lower case
    std::string_view value;  // as written, without its quotes; empty when there is none
};

// One token. A tokenizer refills the same token object, so its buffers are
// reused from token to token. Views point into the tokenized text.
class HtmlToken {
public:
    HtmlTokenKind kind = HtmlTokenKind::Text;
    // The token's bytes in the input.
    std::string_view source;
    // Text: the run. Comment: what lies between "<!--" and "-->".
    // Declaration: what lies between "<!" or "<?" and ">". Tag: empty.
    std::string_view text;
    // Tag: the name in lower case; an end tag has a leading "/" ("/p"), a
    // self-closing break is "br/".
    std::string name;
    // Tag: it ends in "/>".
    bool selfClosing = false;

    bool isTag() const { return kind == HtmlTokenKind::Tag; }
    std::span<const HtmlAttribute> attributes() const { return {m_attributes.data(), m_count}; }
    // The value of the first attribute with this lower-case name.
    std::optional<std::string_view> attribute(std::string_view lowerName) const;

private:
    friend class HtmlTokenizer;
    void clear();
    HtmlAttribute& addAttribute();

    std::vector<HtmlAttribute> m_attributes;  // never shrinks; m_count are in use
    std::size_t m_count = 0;
};

// Pull tokenizer, one linear pass over the text (which must outlive it):
//     HtmlTokenizer tokens(page);
//     HtmlToken token;
//     while (tokens.next(token)) { ... }
// How it splits markup:
// - "<" followed by a letter starts a tag, "</" and a letter an end tag, "<!"
//   a comment or declaration, "<?" a declaration; any other "<" is text.
// - Attribute values may be double-quoted, single-quoted or bare; a quoted
//   value whose closing quote never comes ends at the next ">".
// - The contents of script and style elements are text up to their end tag.
// - A comment runs to the first "-->" ("<!-->" is an empty comment) or to
//   the end of the text.
// - A tag or declaration that the text ends in the middle of is text, with
//   everything after it.
class HtmlTokenizer {
public:
    explicit HtmlTokenizer(std::string_view html) : m_html(html) {}

    // Fills `token` with the next token; false once no token is left.
    bool next(HtmlToken& token);
    bool atEnd() const { return m_pos >= m_html.size(); }
    // Starts again from the first token.
    void reset();

private:
    bool readMarkup(HtmlToken& token);
    bool readTag(HtmlToken& token, std::size_t nameStart, bool endTag);
    void readText(HtmlToken& token, std::size_t from);
    std::size_t findQuote(char quote, std::size_t from);
    void finish(HtmlToken& token, HtmlTokenKind kind, std::size_t end);

    std::string_view m_html;
    std::size_t m_pos = 0;
    // After a script or style start tag: the end tag that closes its text.
    std::string_view m_rawTextEnd;
    // A tag attempt ran off the end here: the rest is text.
    std::size_t m_textFrom = std::string_view::npos;
    // No such quote at or after these positions, so a page full of unclosed
    // quotes is still read once.
    std::size_t m_noDoubleQuoteFrom = std::string_view::npos;
    std::size_t m_noSingleQuoteFrom = std::string_view::npos;
};

}  // namespace cb

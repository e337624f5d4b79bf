/*
 * Turns the program's search queries into words and a site restriction, and renders the result and
 * artist pages the program parses. Each query is first cleared of numeric character references and
 * lower-cased, then split on spaces, plus signs and tabs. searchWords drops operators and lyrics
 * keywords, while searchSite picks the first "site:" token. The result page numbers each entry,
 * repeats that number in the link's start and e parameters, wraps the published address in a
 * redirect link, and ends with a link to the community pages.
 */
#include "server/search_pages.h"

#include <charconv>

#include "base/strings.h"
#include "base/utf8.h"
#include "server/html_pages.h"

namespace cb {
namespace {

constexpr std::size_t kMaxSearchWords = 8;

// "&#NNN;" as the program escapes characters above U+00FF.
std::string decodeNumericReferences(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A reference is decoded only if ';' comes within ten characters of '&', everything
        // between "&#" and ';' is decimal digits, and the value lies between 1 and 0x10FFFF. So
        // "&#233;" becomes UTF-8, while "&#x41;" and "&#;" stay as written.
        if (text[i] == '&' && i + 2 < text.size() && text[i + 1] == '#') {
            const std::size_t end = text.find(';', i + 2);
            std::uint32_t code = 0;
            if (end != std::string_view::npos && end - i <= 10) {
                const auto [ptr, error] =
                    std::from_chars(text.data() + i + 2, text.data() + end, code);
                if (error == std::errc() && ptr == text.data() + end && code > 0 &&
                    code <= 0x10FFFF) {
                    appendUtf8(out, code);
                    // Moving to the ';' makes the loop continue right after the reference.
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

bool isKeyword(std::string_view word) {
    // Only exact matches count, and tokens are already lower case, so "Lyrics" is dropped but
    // "lyrics," is kept.
    for (std::string_view keyword : {"lyrics", "letras", "songtexte", "paroles"})
        if (word == keyword) return true;
    return false;
}

std::vector<std::string> queryTokens(std::string_view query) {
    const std::string text = toLower(decodeNumericReferences(query));
    std::vector<std::string> tokens;
    std::string token;
    // The appended space flushes the last token, and runs of separators produce no empty tokens.
    for (const char c : text + " ") {
        if (c == ' ' || c == '+' || c == '\t') {
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

}  // namespace

std::vector<std::string> searchWords(std::string_view query) {
    std::vector<std::string> words;
    for (std::string token : queryTokens(query)) {
        // "site:" and "inurl:" tokens are dropped whole rather than stripped.
        if (token.starts_with("site:") || token.starts_with("inurl:")) continue;
        // Strips the operator and keeps the rest, so "allintitle:love" gives "love".
        for (std::string_view operatorName : {"allintitle:", "intitle:"})
            if (token.starts_with(operatorName)) token.erase(0, operatorName.size());
        // Quotation marks of a phrase search.
        token = replaceAll(token, "\"", "");
        // A token left empty, such as a lone quotation mark, is skipped.
        if (token.empty() || isKeyword(token)) continue;
        words.push_back(std::move(token));
        // Stops at the limit; any words after the eighth are ignored.
        if (words.size() == kMaxSearchWords) break;
    }
    return words;
}

std::string searchSite(std::string_view query) {
    for (const std::string& token : queryTokens(query))
        if (token.starts_with("site:")) return token.substr(5);
    return {};
}

std::string publishedAddress(std::string_view publicRoot, std::int64_t id) {
    return std::string(publicRoot) + "cantabox/lyrics/" + std::to_string(id);
}

std::string searchResultsPage(std::string_view query, const std::vector<LyricsEntry>& entries,
                              std::string_view publicRoot) {
    std::string page =
        "<!DOCTYPE html PUBLIC \"-//WAP//DTD XHTML Mobile 1.0//EN\" "
        "\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">\n<html><head><title>";
    page += htmlEscape(query);
    page += " - Cantabox community search</title></head><body>\n";
    if (entries.empty()) {
        page += "<p>Your search - <b>" + htmlEscape(query) +
                "</b> - did not match any documents.</p>\n</body></html>\n";
        return page;
    }
    const std::string count = std::to_string(entries.size());
    // The count appears twice because every match is listed on this one page.
    page += "<p>Results 1 - " + count + " of about " + count + ". </p>\n";
    int number = 0;
    for (const LyricsEntry& entry : entries) {
        ++number;
        const std::string n = std::to_string(number);
        // The redirect wrapper the program looks for around each address.
        page += "<p><b>";
        page += n;
        // The address goes in the q parameter, HTML-escaped once; "&amp;" separates the parameters
        // inside the attribute.
        page += "</b><a href=\"/pda/url?sa=U&amp;start=";
        page += n;
        page += "&amp;q=";
        page += htmlEscape(publishedAddress(publicRoot, entry.id));
        page += "&amp;e=";
        page += n;
        page += "\" target=nw>";
        page += htmlEscape(entry.artist);
        page += " - ";
        page += htmlEscape(entry.song);
        page += " Lyrics</a></p>\n";
    }
    page += "<p><b></b><a href=\"/cantabox/\">Cantabox community lyrics</a></p>\n</body></html>\n";
    return page;
}

std::string artistSongsPage(std::string_view artist, const std::vector<LyricsEntry>& entries) {
    std::string body = "<ul>";
    for (const LyricsEntry& entry : entries)
        body += "<li><a href=\"/music/lyric.nsf/" + queryValue(entry.artist) + "/" +
                std::to_string(entry.id) + "\">" + htmlEscape(entry.song) + " Lyrics</a></li>";
    return htmlPage(std::string(artist) + " lyrics", body + "</ul>");
}

}  // namespace cb

/*
 * Builds the HTML of the community pages. Escaping and address helpers come first, then page
 * builders that all finish in htmlPage, which wraps a title and a finished body in the shared
 * head, style sheet and navigation bar. Each builder escapes the stored values it inserts.
 * htmlPage's body and registrationPage's message are taken as ready HTML. Help pages come from the
 * fixed kFaq table.
 */
#include "server/html_pages.h"

#include <array>

#include "base/strings.h"

namespace cb {
namespace {

// One style sheet, inlined into the head of every page by htmlPage, so pages need no separate
// style request.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;max-width:46em;margin:1em auto;padding:0 1em;color:#222;"
    "line-height:1.45}nav a{margin-right:1em}h1{font-size:1.5em}.lyrics{white-space:normal;"
    "background:#f7f7f2;padding:1em;border-radius:4px}table{border-collapse:collapse}"
    "td,th{padding:.25em .6em;border-bottom:1px solid #ddd;text-align:left}"
    "form p label{display:inline-block;min-width:9em}.note{color:#666;font-size:.9em}";

// A help entry. number is the key that faqPage matches against.
struct FaqEntry {
    int number;
    std::string_view question;
    std::string_view answer;
};

// Numbers are not consecutive and should stay unique, because faqPage shows the first match. The
// array bound must equal the entry count, since a larger bound would add empty entries numbered 0
// to the index.
constexpr std::array<FaqEntry, 11> kFaq = {{
    {4, "How do I record karaoke timings?",
     "Play the song with its lyrics shown, switch karaoke mode on with the karaoke button, and "
     "press the Down arrow key at the moment each line starts. Up takes the last line back. When "
     "the song ends, Cantabox offers to keep the recording and shares it with the community."},
    {7, "Why was my karaoke refused?",
     "A karaoke must time the whole song: its first line has to start before 45% of the song "
     "and its last line after 40% of it. Record the song from the start to the end, then post it "
     "again."},
    {14, "What does \"No filter used\" mean?",
     "The lyrics came from a site without a site filter, so the whole page text was kept. You can "
     "propose a filter for the site from the lyrics view's menu; each proposal is reviewed."},
    {21, "What do the status bar panels show?",
     "From left to right: the status text, whether the lyrics were cleaned with a site filter, "
     "whether karaoke is available for the song, and whether Cantabox is online. Click the "
     "karaoke panel to open the song's karaoke page."},
    {64, "General options",
     "Choose the player Cantabox follows, how the window looks and where the lyrics cache "
     "lives. Changes take effect when you close the options."},
    {65, "Lyrics options",
     "Set the search keywords, whether pages without a site filter may be used and how lyrics "
     "are kept in the cache."},
    {66, "Karaoke options",
     "Choose whether karaoke lines scroll, whether the line window is shown and whether "
     "Cantabox tells you when karaoke is available for a song."},
    {70, "Cantabox cannot find the lyrics of my song",
     "Check that the player shows the artist and the title. Try the next result (F5), change "
     "the keyword in the options, or type the title yourself. When you find the lyrics "
     "elsewhere, paste them and submit them for everybody."},
    {72, "Account options",
     "Your login and password identify you when you share lyrics and karaoke. Register for an "
     "account of your own; the shared anonymous account can fetch but not submit."},
    {75, "Connection options",
     "Set a proxy server when your network needs one, and the address of the community "
     "service."},
    {81, "Publishing options",
     "Cantabox can publish the lyrics you listen to on a web address or into a file of your "
     "choice, for a blog or a web page."},
}};

}  // namespace

// Replaces all five characters with HTML meaning, quotes included, so the result fits in element
// text and in single- or double-quoted attributes. Every other byte, UTF-8 included, passes
// unchanged.
std::string htmlEscape(std::string_view text) {
    std::string out;
    // Leaves room for a few entities up front. Text heavy in special characters just makes the
    // string grow.
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string webLink(std::string_view address, std::string_view text) {
    if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://"))
        return htmlEscape(text);
    return "<a href=\"" + htmlEscape(address) + "\" rel=\"nofollow\">" + htmlEscape(text) + "</a>";
}

// Percent-encodes every byte except ASCII letters, digits, "-", "." and "_", using upper-case hex.
// The test is on the unsigned byte, so "é" (0xC3 0xA9) becomes "%C3%A9", and a blank becomes
// "%20", not "+".
std::string queryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
            (byte >= 'A' && byte <= 'Z') || c == '-' || c == '.' || c == '_') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// The title is escaped at each of its two uses, <title> and <h1>. The body goes in unescaped and
// must already be HTML.
std::string htmlPage(std::string_view title, std::string_view body) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    page += htmlEscape(title);
    page += " - Cantabox community</title><style>";
    page += kStyle;
    page +=
        "</style></head><body><nav><a href=\"/cantabox/\">Cantabox community</a>"
        "<a href=\"/cantabox/faq/faq1.php\">Help</a>"
        "<a href=\"/cantabox/user/registration.php\">Register</a>"
        "<a href=\"/cantabox/download.php\">Download</a>"
        "<a href=\"/forum/index.php?board=1.0\">Forum</a></nav>\n<h1>";
    page += htmlEscape(title);
    page += "</h1>\n";
    page += body;
    page += "\n</body></html>\n";
    return page;
}

// Splits the lyrics at "\n", drops a trailing "\r" from each line, escapes each line and joins the
// lines with "<br>", all between the two markers. A final newline yields an empty last line, so
// "a\r\nb\n" gives "a<br>\nb<br>\n". Empty lyrics leave only the markers.
std::string lyricsPage(const LyricsEntry& lyrics, bool hasKaraoke) {
    std::string body = std::string(kLyricsStartMarker);
    bool first = true;
    std::size_t start = 0;
    const std::string_view text = lyrics.lyrics;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!first) body += "<br>\n";
        body += htmlEscape(line);
        first = false;
        if (end == text.size()) break;
        start = end + 1;
    }
    body += kLyricsEndMarker;
    body += "\n<p class=\"note\">Submitted by " + htmlEscape(lyrics.login) + ".";
    // The href uses "&amp;" because it sits inside HTML, and artist and song are percent-encoded
    // for the query.
    if (hasKaraoke)
        body += " <a href=\"/cantabox/getkaraoke.php?artist=" + queryValue(lyrics.artist) +
                "&amp;song=" + queryValue(lyrics.song) + "\">Karaoke timings</a> exist for it.";
    body += "</p>";
    // Artist and song are passed raw here, because htmlPage escapes the title.
    return htmlPage(lyrics.artist + " - " + lyrics.song + " lyrics", body);
}

std::string lyricsList(const std::vector<LyricsEntry>& entries) {
    // Each entry links to its numeric id. An empty list gives a short notice instead of an empty
    // <ul>.
    if (entries.empty()) return "<p>None yet.</p>";
    std::string list = "<ul>";
    for (const LyricsEntry& e : entries)
        list += "<li><a href=\"/cantabox/lyrics/" + std::to_string(e.id) + "\">" +
                htmlEscape(e.artist) + " - " + htmlEscape(e.song) + "</a></li>";
    return list + "</ul>";
}

// A matching number gives that answer's page. Any other number, 0 or negative included, gives the
// index of every question in table order.
std::string faqPage(int number) {
    for (const FaqEntry& entry : kFaq)
        if (entry.number == number)
            return htmlPage(entry.question,
                            "<p>" + htmlEscape(entry.answer) +
                                "</p><p><a href=\"/cantabox/faq/faq1.php\">All questions</a></p>");
    std::string body = "<ul>";
    for (const FaqEntry& entry : kFaq)
        body += "<li><a href=\"/cantabox/faq/faq1.php?faqnr=" + std::to_string(entry.number) +
                "\">" + htmlEscape(entry.question) + "</a></li>";
    return htmlPage("Questions and answers", body + "</ul>");
}

// message is inserted as given, so it must already be HTML. login fills the login field, escaped
// for the attribute. The length and pattern attributes are checked only by the browser, and this
// function enforces none of them.
std::string registrationPage(std::string_view message, std::string_view login) {
    std::string body(message);
    body +=
        "<p>An account of your own lets you submit lyrics, report failing filters and share "
        "karaoke timings under your name. Enter the same login and password in Cantabox's "
        "options.</p>"
        "<form method=\"post\" action=\"/cantabox/user/registration.php\">"
        "<p><label for=\"login\">Login</label> <input id=\"login\" name=\"login\" required "
        "minlength=\"2\" maxlength=\"32\" pattern=\"[A-Za-z0-9._-]+\" value=\"";
    body += htmlEscape(login);
    body +=
        "\"></p><p><label for=\"password\">Password</label> <input id=\"password\" "
        "name=\"password\" type=\"password\" required minlength=\"8\" maxlength=\"256\"></p>"
        "<p><label for=\"again\">Password again</label> <input id=\"again\" name=\"again\" "
        "type=\"password\" required minlength=\"8\" maxlength=\"256\"></p>"
        "<p><button type=\"submit\">Register</button></p></form>"
        "<p class=\"note\">Logins hold letters, digits, \".\", \"_\" and \"-\". Cantabox sends "
        "your password with each submission, so use one you use nowhere else.</p>";
    return htmlPage("Register", body);
}

}  // namespace cb

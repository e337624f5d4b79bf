/*
 * Works out and carries out what a drop on the lyrics view means. examineDrop tests the drop in a
 * fixed order: skin name, filter link, single-line web address, karaoke text, then playlist or
 * title list. A web address needs a second pass with the fetched reply, which is parsed as a CD
 * database entry. applyDrop acts on the decision through the host, and handleDrop chains the fetch
 * between the two passes.
 */
#include "app/drop_parser.h"

#include <filesystem>

#include "app/lyrics_view_host.h"
#include "app/lyrics_view_logic.h"
#include "base/files.h"
#include "base/strings.h"
#include "base/url_codec.h"
#include "base/utf8.h"
#include "settings/language.h"

namespace cb {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Blanks are spaces, tabs, CR and LF; an all-blank text gives "".
std::string trimLineBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "NameN=" with one or more digits in place of N.
bool isNumberedKey(std::string_view line, std::string_view name) {
    if (!startsWithNoCase(line, name)) return false;
    // For example, "File12=" moves i from 4 to 6 and finds '=' there, so it is true; "File=" has
    // no digits and is false.
    std::size_t i = name.size();
    const std::size_t digits = i;
    while (i < line.size() && isDigit(line[i])) ++i;
    return i > digits && i < line.size() && line[i] == '=';
}

// Lines of .m3u and .pls files that name no song.
bool isPlaylistMarkup(std::string_view line) {
    if (line.starts_with('#')) return true;
    const std::string trimmed = trimLineBlanks(line);
    // A whole bracketed line, such as a .pls section header, names no song.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') return true;
    return isNumberedKey(line, "File") || isNumberedKey(line, "Length") ||
           startsWithNoCase(line, "NumberOfEntries=") || startsWithNoCase(line, "Version=");
}

std::string afterFirst(std::string_view line, char separator) {
    const std::size_t at = line.find(separator);
    // Without the separator the whole line is returned.
    return std::string(at == npos ? line : line.substr(at + 1));
}

std::string text222(const LyricsViewHost& host) {
    return host.LangText(222, kNoParam, kNoParam, kNoParam);
}

}  // namespace

bool isPlaylistFileName(std::string_view path) {
    return endsWithNoCase(path, ".m3u") || endsWithNoCase(path, ".m3u8") ||
           endsWithNoCase(path, ".pls");
}

std::vector<std::string> playlistTitles(std::string_view text) {
    // Three leading marker bytes are removed before parsing.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> titles;
    bool skipFileLine = false;
    // toCrLf evens out the line ends, so one CR LF split serves every file.
    for (const std::string& line : split(toCrLf(text), kCrLf)) {
        if (trimLineBlanks(line).empty()) continue;
        std::string title;
        if (startsWithNoCase(line, "#EXTINF:")) {
            // The 8 skips "#EXTINF:"; "#EXTINF:123,Artist - Song" gives "Artist - Song".
            title = afterFirst(std::string_view(line).substr(8), ',');
            skipFileLine = true;
        } else if (isPlaylistMarkup(line)) {
            continue;
        } else if (skipFileLine) {
            skipFileLine = false;  // the file of the #EXTINF entry before it
            continue;
        } else if (startsWithNoCase(line, "Title")) {
            title = afterFirst(line, '=');
        } else {
            title = line;
        }
        title = trimLineBlanks(replaceAll(title, "|", " "));
        // The limit counts characters, not bytes: "ABC" is dropped and "ABBA" kept.
        if (codePointCount(title) > 3) titles.push_back(std::move(title));
    }
    return titles;
}

CdDatabaseEntry parseCdDatabaseReply(std::string_view reply) {
    CdDatabaseEntry entry;
    if (!containsNoCase(reply, "DTITLE")) return entry;
    entry.found = true;
    const std::string artist = Between(reply, "DTITLE=", " /");
    std::string rest(reply);
    // Each found line is erased from `rest`, so the next search finds the following "TTITLE";
    // without the erase the loop would find the same line forever.
    for (std::size_t at = findNoCase(rest, "TTITLE"); at != npos; at = findNoCase(rest, "TTITLE")) {
        const std::size_t lineFeed = rest.find('\n', at);
        const std::size_t lineLength = lineFeed == npos ? npos : lineFeed - at;
        std::string line = rest.substr(at, lineLength);
        rest.erase(at, lineFeed == npos ? npos : lineLength + 1);
        if (line.ends_with('\r')) line.pop_back();
        // For example, "TTITLE0=Song" with the artist "Band" adds "Band - Song" CR LF.
        entry.lines += artist + " - " + afterFirst(line, '=') + std::string(kCrLf);
    }
    return entry;
}

FilterLink parseFilterLink(std::string_view decoded) {
    const std::vector<std::string> parts = split(decoded, "@$");
    FilterLink link;
    link.pageAddress = parts[0];
    // Only the first space is turned into "/": "host.com page@$<b>@$</b>" gives "host.com/page",
    // "<b>" and "</b>".
    if (const std::size_t space = link.pageAddress.find(' '); space != npos)
        link.pageAddress[space] = '/';
    if (parts.size() > 1) link.startString = parts[1];
    if (parts.size() > 2) link.endString = parts[2];
    return link;
}

bool GetSkin(const std::string& programFolder) {
    std::error_code error;
    const std::filesystem::path skins = std::filesystem::path(programFolder) / "skins";
    // The error_code overloads keep a failure from throwing; the result is judged only by whether
    // the folder exists afterwards.
    std::filesystem::create_directories(skins, error);
    return std::filesystem::is_directory(skins, error);
}

DropAction examineDrop(const DropInput& drop, LyricsViewHost& host,
                       const std::optional<std::string>& fetchedReply) {
    DropAction action;
    std::string text = drop.hasText ? drop.text : std::string();
    bool straightFromDrop = drop.hasText;
    const bool playlistFile = !drop.filePath.empty() && isPlaylistFileName(drop.filePath);
    // The candidate test uses the text as dropped, before a CD database reply replaces it.
    const bool candidate = playlistFile || (drop.hasText && codePointCount(text) < kDropTextLimit);
    std::string error;

    if (drop.hasText) {
        const std::string trimmed = trimLineBlanks(text);
        // The order of these tests decides the outcome: a text that ends in ".wal" and also holds
        // "//filt" is taken as a skin.
        if (endsWithNoCase(trimmed, ".wal")) {
            action.kind = DropKind::Skin;
            return action;
        }
        if (containsNoCase(text, "//filt")) {
            const FilterLink link = parseFilterLink(URLDecode(trimmed));
            action.kind = DropKind::FilterLink;
            action.pageAddress = link.pageAddress;
            action.startString = link.startString;
            action.endString = link.endString;
            return action;
        }
        // Outside hosts may be reached over https too.
        if ((startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://")) &&
            text.find('\n') == npos) {
            // First pass: the caller must fetch the address and call again with the reply.
            if (!fetchedReply) {
                action.kind = DropKind::FetchFirst;
                action.pageAddress = text;
                return action;
            }
            const std::string reply = legacyTextToUtf8(*fetchedReply);
            const CdDatabaseEntry entry = parseCdDatabaseReply(reply);
            if (entry.found) {
                text = entry.lines;
                straightFromDrop = false;
            } else {
                error = "FreeDB error";
            }
        }
        // Only the first 20 characters are searched for the karaoke marker.
        if (containsNoCase(firstCodePoints(text, 20), "karaoke:")) {
            action.kind = DropKind::KaraokeImport;
            action.text = text;
            return action;
        }
    }

    std::vector<std::string> titles;
    if (candidate) {
        std::string list;
        if (playlistFile) {
            std::string bytes;
            if (readFile(drop.filePath, bytes, kPlaylistFileLimit)) list = legacyTextToUtf8(bytes);
        } else {
            // Dropped text gets a closing CR LF; CD database lines already end with one.
            list = straightFromDrop ? text + std::string(kCrLf) : text;
        }
        titles = playlistTitles(list);
    } else if (error.empty()) {
        error = text222(host);
    }

    // Too many titles overrides any earlier error: 21 titles give text 223 with "20" filled in.
    if (titles.size() > kBatchTitleLimit) {
        error = host.LangText(223, std::to_string(kBatchTitleLimit), kNoParam, kNoParam);
    } else if (titles.empty() && error.empty()) {
        // Nothing to download is no song list either.
        error = text222(host);
    }
    if (!error.empty()) {
        action.kind = DropKind::Error;
        action.text = error;
        return action;
    }
    action.kind = DropKind::Batch;
    action.titleCount = titles.size();
    // For example, titles "A" and "B" give "A|B|".
    for (const std::string& title : titles) action.titleList += title + "|";
    return action;
}

void applyDrop(const DropAction& action, LyricsViewHost& host) {
    switch (action.kind) {
        case DropKind::Skin:
            GetSkin(host.programFolder());
            break;
        case DropKind::FilterLink:
            // The form takes the lyrics' source from this line.
            host.setLyricsText(std::string(kCrLf) + "Downloaded from: " + action.pageAddress);
            host.showFilterSubmission(action.startString, action.endString);
            break;
        case DropKind::KaraokeImport:
            host.KarImport(action.text, true);
            break;
        case DropKind::Error:
            host.messageBox(action.text, MessageButtons::Ok, MessageIcon::Exclamation);
            break;
        // Nothing to do here: handleDrop performs the fetch and examines the drop again.
        case DropKind::FetchFirst:
            break;
        case DropKind::Batch: {
            const std::string question =
                host.LangText(224, std::to_string(action.titleCount), kNoParam, kNoParam);
            // The batch download starts only when the user answers OK.
            if (host.messageBox(question, MessageButtons::OkCancel, MessageIcon::Question) ==
                MessageAnswer::Ok)
                host.startBatchDownload(action.titleList);
            break;
        }
    }
}

void handleDrop(const DropInput& drop, LyricsViewHost& host) {
    const DropAction action = examineDrop(drop, host);
    if (action.kind != DropKind::FetchFirst) return applyDrop(action, host);
    // The drop is copied into the completion because the caller's drop may be gone when the reply
    // comes; the host is held by reference and must outlive the fetch.
    host.fetchPage(action.pageAddress, kCdDatabaseReplyLimit, [drop, &host](std::string reply) {
        applyDrop(examineDrop(drop, host, reply), host);
    });
}

}  // namespace cb

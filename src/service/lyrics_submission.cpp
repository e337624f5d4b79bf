/*
 * Prepares lyrics for submission to the service and for publishing to the user's own address or
 * file, keeping no state. submissionText drops the cache footer, submissionAllowed gates the send,
 * lyricsSubmissionBody builds the form and readSubmissionReply classifies the answer. For
 * publishing, publishedLyrics splits the cached text into body, filter flag and source.
 * publishingPost fills an address template and splits it into host, path and body for the posting
 * channel, and publishedFile fills a file template through fillPlace.
 */
#include "service/lyrics_submission.h"

#include "base/strings.h"
#include "base/utf8.h"
#include "service/service_requests.h"

namespace cb {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kMinSubmittedName = 2;

// Replaces the first block from `open` through `close` by `open`, then every
// `open` by `open` + value + `close` (both exact case).
std::string fillPlace(std::string_view text, std::string_view open, std::string_view close,
                      std::string_view value) {
    // Example: "a<LYRICS>old<LYRICS END>b" with "new" gives "a<LYRICS>new<LYRICS END>b", so
    // publishing again replaces the earlier block instead of nesting. Only the first block is
    // removed; any further "<LYRICS>" each gets a copy of the value.
    std::string out(text);
    if (const std::size_t start = out.find(open); start != npos) {
        if (const std::size_t end = out.find(close, start); end != npos)
            out.replace(start, end + close.size() - start, open);
    }
    return replaceAll(out, open, std::string(open) + std::string(value) + std::string(close));
}

}  // namespace

std::string submissionText(std::string_view lyricsText) {
    // The footer is detected ignoring case, but the cut searches an exact-case prefix; when only a
    // differently cased footer exists, find gives npos and the whole text is kept.
    if (findNoCase(lyricsText, "\r\n----------------\r\n* Downloaded") == npos)
        return std::string(lyricsText);
    const std::size_t cut = lyricsText.find("\r\n----------------\r\n* Dow");
    return std::string(lyricsText.substr(0, cut));
}

bool submissionAllowed(std::string_view artist, std::string_view song, std::string_view text) {
    // Lengths are in code points, so "Zoë" counts as three.
    return codePointCount(artist) >= kMinSubmittedName &&
           codePointCount(song) >= kMinSubmittedName && codePointCount(text) >= kMinSubmittedLyrics;
}

std::string lyricsSubmissionBody(const LyricsSubmission& submission) {
    // The score goes as the decimal "ln" field.
    return "artist=" + formValue(submission.artist) + "&song=" + formValue(submission.song) +
           "&lyrics=" + formValue(submission.lyrics) + "&login=" + formValue(submission.login) +
           "&password=" + formValue(submission.password) +
           "&ln=" + std::to_string(submission.score);
}

SubmissionReply readSubmissionReply(std::string_view reply) {
    SubmissionReply read;
    // A non-empty bracketed reason wins even when "inserted" also appears; empty brackets give an
    // empty reason and fall through. A reply matching nothing stays Unknown.
    if (std::string reason = Between(reply, "[", "]"); !reason.empty()) {
        read.kind = SubmissionReplyKind::Reason;
        read.reason = std::move(reason);
    } else if (containsNoCase(reply, "anonymous")) {
        read.kind = SubmissionReplyKind::Anonymous;
    } else if (containsNoCase(reply, "inserted")) {
        read.kind = SubmissionReplyKind::Inserted;
    }
    return read;
}

std::string publishingSongTitle(std::string_view artist, std::string_view song) {
    if (artist.empty()) return std::string(song);
    return std::string(artist) + " - " + std::string(song);
}

PublishedLyrics publishedLyrics(std::string_view lyricsText) {
    PublishedLyrics published;
    // Without a footer, npos keeps the whole text; two line ends are appended either way.
    const std::size_t footer = lyricsText.find("\r\n----------------\r\n");
    published.text = std::string(lyricsText.substr(0, footer)) + "\r\n\r\n";
    published.filtered = containsNoCase(lyricsText, "] filter");
    published.source = Between(lyricsText, "Downloaded from: ", "\r\n");
    if (published.source.empty()) {
        // The footer's last line may end the text without a line end.
        const std::size_t at = findNoCase(lyricsText, "Downloaded from: ");
        // 17 is the length of "Downloaded from: "; the source runs to the end of the text.
        if (at != npos) published.source = std::string(lyricsText.substr(at + 17));
    }
    return published;
}

PublishingPost publishingPost(std::string_view addressTemplate, std::string_view songTitle,
                              const PublishedLyrics& lyrics, std::string_view productPage) {
    const std::string link =
        "<br><br><a href=\"" + std::string(productPage) + "\">Get Cantabox!</a>";
    const std::string filled = formValue(replaceAll(lyrics.text, kCrLf, "<br>")) + formValue(link) +
                               "&url=" + formValue(lyrics.source) +
                               "&filtered=" + (lyrics.filtered ? "1" : "0");
    std::string address = replaceAll(addressTemplate, "%SONGTITLE", formValue(songTitle));
    address = replaceAll(address, "%LYRICS", filled);

    PublishingPost post;
    const std::size_t slashes = address.find("//");
    if (slashes == npos) return post;
    const std::size_t hostEnd = address.find_first_of("/?", slashes + 2);
    if (hostEnd == slashes + 2) return post;
    post.host = address.substr(0, hostEnd);
    const std::size_t question = address.find('?', slashes + 2);
    if (question == npos) {
        post.path = hostEnd == npos ? "/" : address.substr(hostEnd);
        post.body = address;
        return post;
    }
    post.path = hostEnd == question ? "/?" : address.substr(hostEnd, question - hostEnd + 1);
    post.body = address.substr(question + 1);
    return post;
}

std::string publishedFile(std::string_view existing, std::string_view songTitle,
                          std::string_view lyrics) {
    const bool lyricsPlace = existing.find("<LYRICS>") != npos;
    const bool titlePlace = existing.find("<SONGTITLE>") != npos;
    // Place names match exact case; with neither place, the existing content is replaced entirely.
    if (!lyricsPlace && !titlePlace)
        return std::string(songTitle) + "\r\n\r\n" + std::string(lyrics);
    std::string out(existing);
    if (lyricsPlace) out = fillPlace(out, "<LYRICS>", "<LYRICS END>", lyrics);
    if (titlePlace) out = fillPlace(out, "<SONGTITLE>", "<SONGTITLE END>", songTitle);
    return out;
}

}  // namespace cb

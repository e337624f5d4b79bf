#pragma once
// Lyrics sent to the community service under the user's account, and the
// current lyrics published to an address or a file of the user's own (a web
// page or a blog). What is sent, what each reply means; the sending is the
// posting channel's.

#include <string>
#include <string_view>

namespace cb {

// Language texts of the submission.
inline constexpr int kTextSubmissionTooShort = 269;
inline constexpr int kTextSubmissionAnonymous = 270;
inline constexpr int kTextSubmittingLyrics = 208;
inline constexpr int kTextSubmissionThanks = 213;
inline constexpr const char* kRegistrationPage = "cantabox/user/registration.php";
inline constexpr const char* kLyricsSubmissionPath = "/cantabox/addlyrics.php";
// Shorter lyrics are refused before anything is sent (in characters).
inline constexpr std::size_t kMinSubmittedLyrics = 31;

// The lyrics text without the cache footer, as the submission sends it.
std::string submissionText(std::string_view lyricsText);

// Artist and song name need two characters each and the lyrics 31.
bool submissionAllowed(std::string_view artist, std::string_view song, std::string_view text);

struct LyricsSubmission {
    std::string artist;
    std::string song;
    std::string lyrics;
    std::string login;
    std::string password;
    int score = 0;  // Lyricsness of the lyrics
};
// The form body; every value is percent-encoded.
std::string lyricsSubmissionBody(const LyricsSubmission& submission);

enum class SubmissionReplyKind { Reason, Anonymous, Inserted, Unknown };
struct SubmissionReply {
    SubmissionReplyKind kind = SubmissionReplyKind::Unknown;
    std::string reason;  // the text between "[" and "]"
};
// First match wins: a reason in brackets, "anonymous", "inserted".
SubmissionReply readSubmissionReply(std::string_view reply);

// ---- Publishing ----------------------------------------------------------------------------

// The title the publishing names a song by: "Artist - Song", or the song alone.
std::string publishingSongTitle(std::string_view artist, std::string_view song);

// What the current lyrics publish as: the text before the footer followed by
// two line ends, whether a site filter cut it, and its source address.
struct PublishedLyrics {
    std::string text;
    bool filtered = false;
    std::string source;
};
PublishedLyrics publishedLyrics(std::string_view lyricsText);

// A post to the user's publishing address: "%SONGTITLE" and "%LYRICS" of the
// template filled in, then cut into the host, the path up to and including
// "?" and the body after it. An address without "?" is sent whole as the body.
struct PublishingPost {
    std::string host;  // scheme and host, with its port: "http://example.org:8080"
    std::string path;
    std::string body;
};
PublishingPost publishingPost(std::string_view addressTemplate, std::string_view songTitle,
                              const PublishedLyrics& lyrics, std::string_view productPage);

// The publishing file after the lyrics were written in: the "<LYRICS>" and
// "<SONGTITLE>" places of a template filled (a block written before is
// replaced), or, without either place, the title, a blank line and the lyrics.
std::string publishedFile(std::string_view existing, std::string_view songTitle,
                          std::string_view lyrics);

}  // namespace cb

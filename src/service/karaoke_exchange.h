#pragma once
// What the program makes of the karaoke exchange with the service: whether a
// timing covers its song before it is posted, and what each reply means.

#include <optional>
#include <string>
#include <string_view>

namespace cb {

// Language texts of the exchange.
inline constexpr int kTextNoKaraokeFound = 160;
inline constexpr int kTextFetchingKaraoke = 194;
inline constexpr int kTextPostNotCovering = 187;
inline constexpr int kTextPostNotAllowed = 185;
inline constexpr int kTextPostFailed = 186;
inline constexpr int kTextPostThanks = 213;
inline constexpr int kTextPostedWithoutName = 184;
inline constexpr int kTextAlreadyVoted = 152;
inline constexpr int kTextVoteThanks = 153;
inline constexpr int kTextVoteFailed = 154;
inline constexpr int kTextNoSongForPage = 227;
inline constexpr const char* kKaraokeCoverageHelp = "cantabox/faq/faq1.php?faqnr=7";

// A fetched karaoke is imported only when the reply holds "karaoke:" and its
// second field (between the first two ";") is a number.
bool karaokeFetchReplyUsable(std::string_view reply);

// The coverage check of a post with the check: the first line lies before
// 45 % of the song and the last one after 40 %. False when the records hold
// no readable time or the length is not positive.
bool karaokeCoversSong(std::string_view records, long long lengthSeconds);

enum class KaraokePostReply { Posted, Double, NotAllowed, Failed };
KaraokePostReply readKaraokePostReply(std::string_view reply);

enum class KaraokeVoteReply { Thanks, Double, Failed };
// "double" wins over "thanks": a reply holding both was not counted.
KaraokeVoteReply readKaraokeVoteReply(std::string_view reply);

// A filter failure report's reply: "wrong" (the login was refused) before "Reported".
enum class FilterReportReply { Reported, WrongLogin, Failed };
FilterReportReply readFilterReportReply(std::string_view reply);

// The karaoke file after a post was taken: the author field holds the login.
std::string authoredKaraokeFile(std::string_view records, std::string_view length,
                                std::string_view login, std::string_view source);

}  // namespace cb

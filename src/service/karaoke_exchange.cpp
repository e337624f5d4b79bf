/*
 * Checks a karaoke timing before it is posted and interprets the service's karaoke and
 * filter-report replies, keeping no state. karaokeFetchReplyUsable decides whether a fetched reply
 * is imported, and karaokeCoversSong checks that the records span enough of the song. The read
 * functions map reply text to enum values by testing substrings in a fixed order, and
 * authoredKaraokeFile rebuilds the stored file with the login as author.
 */
#include "service/karaoke_exchange.h"

#include "base/karaoke_codes.h"
#include "base/numbers.h"
#include "base/strings.h"

namespace cb {

namespace {

// Records are four characters each; the first two hold the time code.
constexpr std::size_t kRecordLength = 4;
// Both limits are fractions of the song's length in ticks.
constexpr double kFirstLineBefore = 0.45;
constexpr double kLastLineAfter = 0.4;

}  // namespace

// Example: "karaoke:x;215;y" gives the field "215", which is numeric, so the reply is usable. The
// fields are counted from the first ";" anywhere in the reply.
bool karaokeFetchReplyUsable(std::string_view reply) {
    if (reply.find("karaoke:") == npos) return false;
    const std::size_t first = reply.find(';');
    if (first == npos) return false;
    const std::size_t second = reply.find(';', first + 1);
    const std::string_view length =
        reply.substr(first + 1, second == npos ? npos : second - first - 1);
    return !length.empty() && isNumericText(length);
}

bool karaokeCoversSong(std::string_view records, long long lengthSeconds) {
    if (lengthSeconds <= 0) return false;
    std::optional<int> first;
    std::optional<int> last;
    // A trailing record shorter than four characters is ignored, and undecodable times are
    // skipped, so first and last are the first and last readable times in record order, not the
    // minimum and maximum.
    for (std::size_t at = 0; at + kRecordLength <= records.size(); at += kRecordLength) {
        const std::optional<int> ticks = decodeTimeCode(records.substr(at, 2));
        if (!ticks) continue;
        if (!first) first = ticks;
        last = ticks;
    }
    if (!first) return false;
    const double songTicks = static_cast<double>(lengthSeconds) * kTicksPerSecond;
    // Example: the first line at 30 % and the last at 90 % pass (0.30 < 0.45 and 0.90 > 0.40). A
    // single readable record at 42 % passes too, since it is both the first and the last.
    return *first / songTicks<kFirstLineBefore&& * last / songTicks> kLastLineAfter;
}

KaraokePostReply readKaraokePostReply(std::string_view reply) {
    // Exact-case checks in order: a reply holding both "double" and "posted" reads as Double.
    if (reply.find("double") != npos) return KaraokePostReply::Double;
    if (reply.find("posted") != npos) return KaraokePostReply::Posted;
    if (reply.find("not allowed to submit manually") != npos) return KaraokePostReply::NotAllowed;
    return KaraokePostReply::Failed;
}

KaraokeVoteReply readKaraokeVoteReply(std::string_view reply) {
    if (reply.find("double") != npos) return KaraokeVoteReply::Double;
    if (reply.find("thanks") != npos) return KaraokeVoteReply::Thanks;
    return KaraokeVoteReply::Failed;
}

FilterReportReply readFilterReportReply(std::string_view reply) {
    // "wrong" is tested before "Reported", so a refused login wins.
    if (reply.find("wrong") != npos) return FilterReportReply::WrongLogin;
    if (reply.find("Reported") != npos) return FilterReportReply::Reported;
    return FilterReportReply::Failed;
}

std::string authoredKaraokeFile(std::string_view records, std::string_view length,
                                std::string_view login, std::string_view source) {
    // Records, length, login and source, in that order, joined by ";".
    std::string file(records);
    file.append(";").append(length).append(";").append(login).append(";").append(source);
    return file;
}

}  // namespace cb

/*
 * Scores API track records against the song looked up. Names are normalised by dropping bracketed
 * parts, punctuation, case and a leading "the ". They are then compared by edit distance over code
 * points. Records with a poor artist or title score, or too far off in length, are dropped.
 * chooseMatches orders the rest by name score, then synced lyrics, then closeness in length.
 */
#include "lyricsapi/track_match.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {
namespace {

std::u32string codePoints(std::string_view text) {
    std::u32string points;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = decodeUtf8At(text, pos);
        points.push_back(step.codePoint);
        pos += step.length;
    }
    return points;
}

// Names longer than this are compared on their first this many code points:
// the edit distance grows with the product of the lengths.
constexpr std::size_t kCompareLength = 200;

}  // namespace

std::string normaliseForMatch(std::string_view text) {
    std::string kept;
    int depth = 0;
    for (char c : text) {
        // Depth is counted, so nested brackets are skipped whole; a stray closing bracket is
        // ignored rather than going negative.
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
            continue;
        }
        if (c == ')' || c == ']' || c == '}') {
            if (depth > 0) --depth;
            continue;
        }
        if (depth > 0) continue;
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above count as word bytes, so multi-byte letters are kept; each run of
        // other characters becomes one space, never a leading one.
        const bool wordByte = byte >= 0x80 || std::isalnum(byte);
        if (wordByte)
            kept += toLowerAscii(c);
        else if (!kept.empty() && kept.back() != ' ')
            kept += ' ';
    }
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    // Example: "The Beatles (Remastered)" gives "the beatles", then "beatles".
    if (kept.starts_with("the ")) kept.erase(0, 4);
    return kept;
}

double similarity(std::string_view a, std::string_view b) {
    std::u32string x = codePoints(normaliseForMatch(a));
    std::u32string y = codePoints(normaliseForMatch(b));
    x.resize(std::min(x.size(), kCompareLength));
    y.resize(std::min(y.size(), kCompareLength));
    // Two empty names match fully; an empty name against a non-empty one scores 0.
    if (x.empty() && y.empty()) return 1;
    if (x.empty() || y.empty()) return 0;
    // A one-row Levenshtein table: row[j] holds the distance from x's first i points to y's first
    // j, and diagonal keeps the previous row's value at j - 1.
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    const double longer = static_cast<double>(std::max(x.size(), y.size()));
    // Example: "hello" against "hallo" has distance 1 over length 5, giving 0.8.
    return 1.0 - static_cast<double>(row[y.size()]) / longer;
}

bool durationFits(const ApiTrack& track, const SongQuery& query) {
    // When either side lacks a length, the test passes.
    if (!query.durationSeconds || *query.durationSeconds <= 0 || track.duration <= 0) return true;
    return std::fabs(track.duration - static_cast<double>(*query.durationSeconds)) <=
           kDurationTolerance;
}

std::vector<ApiTrack> chooseMatches(std::vector<ApiTrack> tracks, const SongQuery& query) {
    struct Scored {
        ApiTrack track;
        double names = 0;
        double lengthGap = 0;
    };
    std::vector<Scored> scored;
    std::set<std::int64_t> seen;
    for (ApiTrack& track : tracks) {
        // A repeated id keeps only its first record.
        if (!seen.insert(track.id).second || !durationFits(track, query)) continue;
        const double artist =
            query.artist.empty() ? 1.0 : similarity(track.artistName, query.artist);
        const double title = similarity(track.trackName, query.title);
        if (artist < kMinSimilarity || title < kMinSimilarity) continue;
        const double gap =
            query.durationSeconds && track.duration > 0
                ? std::fabs(track.duration - static_cast<double>(*query.durationSeconds))
                : kDurationTolerance;
        scored.push_back(Scored{std::move(track), artist + title, gap});
    }
    // stable_sort keeps the API's order among records tied on all three keys.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.names != b.names) return a.names > b.names;
        const bool aTimed = !a.track.syncedLyrics.empty();
        const bool bTimed = !b.track.syncedLyrics.empty();
        if (aTimed != bTimed) return aTimed;
        return a.lengthGap < b.lengthGap;
    });
    std::vector<ApiTrack> chosen;
    chosen.reserve(scored.size());
    for (Scored& s : scored) chosen.push_back(std::move(s.track));
    return chosen;
}

}  // namespace cb

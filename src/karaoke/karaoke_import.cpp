/*
 * Decides whether a karaoke handed in from outside is accepted, asks up to two nag questions,
 * writes the song's karaoke file, and reports which answers to remember and whether lyrics must be
 * fetched. planKarImport only parses and has no side effects. KarImport then asks the length
 * question, writes, and asks the lyrics question only after the file exists.
 */
#include "karaoke/karaoke_import.h"

#include "base/strings.h"
#include "karaoke/karaoke_files.h"
#include "karaoke/kas_file.h"

namespace cb {

namespace {

// Only a web address is ever fetched, whatever a karaoke file names.
bool isWebAddress(std::string_view address) {
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

// One nag question: the stored answer, or the user's (remembered when asked to).
bool decide(std::string_view setting, bool interactive, const KaraokeText& question,
            KaraokeDialogs& dialogs, std::optional<std::string>& remembered) {
    switch (nagAnswer(setting, interactive)) {
        case NagAnswer::Yes:
            return true;
        case NagAnswer::No:
            return false;
        case NagAnswer::Ask:
            break;
    }
    const RememberedAnswer answer = dialogs.askRemembered(question, {kTextRememberAnswer});
    if (answer.remember) remembered.emplace(nagSetting(answer.yes));
    return answer.yes;
}

}  // namespace

NagAnswer nagAnswer(std::string_view setting, bool interactive) {
    if (setting == "1") return NagAnswer::Yes;
    // A "2" from a non-interactive import, like "0" or any other text, falls through to No.
    if (setting == "2" && interactive) return NagAnswer::Ask;
    return NagAnswer::No;
}

std::string addressHost(std::string_view address) {
    const std::size_t slashes = address.find("//");
    if (slashes == std::string_view::npos) return {};
    const std::string_view rest = address.substr(slashes + 2);
    return std::string(rest.substr(0, rest.find('/')));
}

KarImportPlan planKarImport(std::string_view text, std::string_view currentLyricsSource) {
    KarImportPlan plan;
    // Every "karaoke:" is removed, not just a leading one, and CR LF pairs are dropped before the
    // fields are split.
    plan.content = replaceAll(replaceAllNoCase(text, "karaoke:", ""), "\r\n", "");
    const KaraokeFields fields = splitKaraokeFields(plan.content);
    const std::optional<long long> length = karaokeLengthSeconds(fields.length);
    if (!length) return plan;
    plan.accepted = true;
    plan.lengthSeconds = *length;
    plan.source = fields.source;
    plan.otherSource = isWebAddress(plan.source) &&
                       !equalsNoCase(addressHost(plan.source), addressHost(currentLyricsSource));
    return plan;
}

KarImportOutcome KarImport(const KarImportInput& input, KaraokeDialogs& dialogs) {
    KarImportOutcome outcome;
    const KarImportPlan plan = planKarImport(input.text, input.currentLyricsSource);
    if (!plan.accepted || input.karaokePath.empty()) return outcome;
    std::string song = input.artist;
    if (!song.empty()) song += " - ";
    song += input.song;
    const KaraokeText lengthQuestion{kTextImportSongLength, minutesSeconds(plan.lengthSeconds),
                                     song};
    // A karaoke asked for from elsewhere than the window is always taken.
    if (input.interactive &&
        !decide(input.songLengthNag, true, lengthQuestion, dialogs, outcome.songLengthNag))
        return outcome;
    if (!writeKaraokeFile(input.karaokePath, plan.content)) {
        outcome.writeFailed = true;
        return outcome;
    }
    outcome.imported = true;
    // The lyrics question follows the write and is asked only when otherSource holds, since the &&
    // skips decide otherwise.
    if (plan.otherSource && decide(input.originalLyricsNag, input.interactive,
                                   {kTextImportOriginalLyrics}, dialogs, outcome.originalLyricsNag))
        outcome.fetchLyricsFrom = plan.source;
    return outcome;
}

}  // namespace cb

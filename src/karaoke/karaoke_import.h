#pragma once
// `KarImport`: a karaoke handed in from outside (the service, a command, a
// paste or a dropped file), optionally prefixed "karaoke:", becomes the
// song's karaoke file. Two questions may be asked on the way, each with a
// remember-my-answer check box whose answer is kept in a setting:
// SongLengthNag (a karaoke fits only a recording of the same length) and
// OriginalLyricsNag (the karaoke was timed on lyrics from another site;
// fetch those so the line keys match).

#include <optional>
#include <string>
#include <string_view>

#include "karaoke/karaoke_text.h"

namespace cb {

struct RememberedAnswer {
    bool yes = false;
    bool remember = false;
};

class KaraokeDialogs {
public:
    virtual ~KaraokeDialogs() = default;
    // A yes/no question with a check box (`CustomMsgBox`).
    virtual RememberedAnswer askRemembered(const KaraokeText& question,
                                           const KaraokeText& checkBox) = 0;
};

// The nag settings: "1" yes, "2" ask each time, anything else no. Only an
// interactive import asks; otherwise "2" counts as no.
enum class NagAnswer { Yes, No, Ask };
NagAnswer nagAnswer(std::string_view setting, bool interactive);
// The setting's value for an answer.
inline const char* nagSetting(bool yes) { return yes ? "1" : "0"; }

// The host of an address: the text between "//" and the next "/" (or the end).
std::string addressHost(std::string_view address);

struct KarImportPlan {
    bool accepted = false;  // field 1 is numeric; otherwise nothing is imported
    std::string content;    // every "karaoke:" and every CR LF removed
    long long lengthSeconds = 0;
    std::string source;  // field 3
    // Field 3 is a web address on another host than the shown lyrics' source.
    bool otherSource = false;
};
KarImportPlan planKarImport(std::string_view text, std::string_view currentLyricsSource);

struct KarImportInput {
    std::string_view text;
    bool interactive = false;
    std::string karaokePath;          // `SongFileName` ("kas")
    std::string currentLyricsSource;  // `GetLyricsSource` of the current lyrics
    std::string artist;               // display names, for question 220
    std::string song;
    std::string songLengthNag;
    std::string originalLyricsNag;
};

struct KarImportOutcome {
    // The file was written: run KaraokeLoad, then report `report` (221).
    bool imported = false;
    bool writeFailed = false;
    // Answers the user asked to remember: store them and save the settings.
    std::optional<std::string> songLengthNag;
    std::optional<std::string> originalLyricsNag;
    // Fetch the lyrics from this address (the search's page download).
    std::optional<std::string> fetchLyricsFrom;
    KaraokeText report{kTextImported};
};

KarImportOutcome KarImport(const KarImportInput& input, KaraokeDialogs& dialogs);

}  // namespace cb

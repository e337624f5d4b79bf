#pragma once
// The options record: one field per settings key. Fields whose default is the
// window's own design value are optional: empty until the file sets them, and
// filled from the windows before saving.

#include <cstdint>
#include <optional>
#include <string>

namespace cb {

struct Options {
    // Appearance related
    std::optional<std::string> FontName;
    std::optional<float> FontSize;
    std::optional<std::int32_t> FontColor;
    std::int32_t FontCharset = 0;
    std::optional<std::int32_t> Background;
    std::optional<float> Top;
    std::optional<float> Left;
    std::optional<float> Height;
    std::optional<float> Width;
    bool MinimizeToTray = false;
    bool AlwaysOnTop = false;
    bool Compact = false;
    bool MinimizeOnClose = false;
    bool KeywordOnMain = false;
    bool WrapToolbar = false;
    // Lyrics downloading related
    std::int32_t FilterDigits = 0;
    std::string KeyWord;
    std::string CachePath;
    bool SingleDir = false;
    bool UseProxy = false;
    std::string ProxyServer;
    std::int32_t ProxyPort = 0;
    std::string ProxyUserName;
    std::string ProxyPassword;
    bool IsNetwork = true;
    std::string Ignored;
    bool AllowUnknown = true;
    bool ReCheck = false;
    // The lyrics API is asked before the search engine (when LyricsApi is set).
    bool UseLyricsApi = true;
    // Karaoke related
    std::string Login;
    std::string Password;
    std::int32_t KarLeft = 500;
    std::int32_t KarTop = 500;
    std::int32_t KarHeight = 200;
    std::int32_t KarWidth = 6000;
    std::int32_t KarStats = 0;
    bool KarLineOn = false;
    bool KarAlerts = true;
    bool SaveLRC = true;
    std::optional<std::int32_t> KBarAlign;
    bool KBarAvailable = false;
    // Other
    bool Feedback = true;
    std::string StartMsg;
    std::int32_t SaveCurrent = 0;
    bool AutoReSave = true;
    bool StartWithWinamp = true;
    bool RemoveBrackets = true;
    bool ScrollingOn = true;
    std::string PostURL;
    std::string WriteFile;
    bool MilkDrop = false;
    std::string Language;
    bool AutoCharset = true;
    bool AutoTagITunes = false;
    std::int32_t MsgCount = 0;
    bool ShowWithPlayer = false;
    // Extra Options
    bool ShowmyLyrics = true;
    bool ShowPopups = true;
    std::string RedirectStrings;
    float MilkDropNudge = 2.0F;
    std::string OriginalLyricsNag;
    std::string SongLengthNag;
    // Web addresses: base URLs end in "/", so tests can point them at loopback.
    std::string ServiceRoot;
    std::string SearchEngine;
    std::string ShopHost;
    std::string ShopImageHost;
    std::string AllMusicHost;
    std::string DictionaryHost;
    std::string ChordsHost;
    std::string PosterHost;
    std::string SongMeaningsHost;
    std::string RadioFeed;
    std::string SpecialLyricsSite;
    std::string StandardsDomain;
    std::string AlbumLyricsSites;
    // An LRCLIB-compatible lyrics API; empty switches it off.
    std::string LyricsApi;
    std::string ShopDeveloperToken;
    std::string ShopPartnerTag;
    std::string PosterPartnerId;
    std::string AutomationClientId;
};

// Every field that has a default in the settings table, for the given program
// folder (written with "/" and without a final "/").
void SetDefaults(Options& options, const std::string& programFolder);

inline constexpr const char* kDefaultServiceRoot = "http://127.0.0.1:8642/";
// The anonymous account's password, agreed with the community service.
inline constexpr const char* kAnonymousPassword = "lyricist";

}  // namespace cb

/*
 * Resets every Options field that has a settings-table default, building paths from the program
 * folder, which is passed without a final "/". The optional appearance fields, the window geometry
 * and KBarAlign are not touched, so they keep whatever the record held. StartMsg is built after
 * ServiceRoot, so its link follows the default root.
 */
#include "settings/options.h"

namespace cb {

void SetDefaults(Options& o, const std::string& programFolder) {
    o.FontCharset = 0;
    o.MinimizeToTray = false;
    o.AlwaysOnTop = false;
    o.Compact = false;
    o.MinimizeOnClose = false;
    o.KeywordOnMain = false;
    o.WrapToolbar = false;

    o.FilterDigits = 0;
    o.KeyWord = "lyrics;letras;songtexte;paroles;";
    // Both this path and WriteFile hang off the program folder: a folder "/data/cb" gives
    // "/data/cb/lyrics/" and "/data/cb/nowplaying.txt".
    o.CachePath = programFolder + "/lyrics/";
    o.SingleDir = false;
    o.UseProxy = false;
    o.ProxyServer.clear();
    o.ProxyPort = 0;
    o.ProxyUserName.clear();
    o.ProxyPassword.clear();
    o.IsNetwork = true;
    o.Ignored = "I;the;you;a;in;at;th;st;rd;various;artist;track;unknown;kbps;vbr;mp3";
    o.AllowUnknown = true;
    o.ReCheck = false;
    o.UseLyricsApi = true;

    o.Login = "anonymous";
    o.Password = kAnonymousPassword;
    o.KarLeft = 500;
    o.KarTop = 500;
    o.KarHeight = 200;
    o.KarWidth = 6000;
    o.KarStats = 0;
    o.KarLineOn = false;
    o.KarAlerts = true;
    o.SaveLRC = true;
    o.KBarAvailable = false;

    o.ServiceRoot = kDefaultServiceRoot;
    o.Feedback = true;
    // The "{...}" part is the link that chooseStartMessage lifts out; the rest is the text that is
    // shown.
    o.StartMsg = "Welcome to Cantabox. Visit our homepage {" + o.ServiceRoot + "cantabox/}";
    o.SaveCurrent = 0;
    o.AutoReSave = true;
    o.StartWithWinamp = true;
    o.RemoveBrackets = true;
    o.ScrollingOn = true;
    o.PostURL.clear();
    o.WriteFile = programFolder + "/nowplaying.txt";
    o.MilkDrop = false;
    o.Language = "English";
    o.AutoCharset = true;
    o.AutoTagITunes = false;
    // Starting from 0, chooseStartMessage shows an unchanged message with no update notice on
    // three calls and hides it from the fourth.
    o.MsgCount = 0;
    o.ShowWithPlayer = false;

    o.ShowmyLyrics = true;
    o.ShowPopups = true;
    o.RedirectStrings = "page not found;";
    o.MilkDropNudge = 2.0F;
    o.OriginalLyricsNag = "2";
    o.SongLengthNag = "2";

    o.SearchEngine = "http://www.google.com/";
    o.ShopHost = "http://www.amazon.com/";
    o.ShopImageHost = "http://images.amazon.com/";
    o.AllMusicHost = "http://www.allmusic.com/";
    o.DictionaryHost = "http://dictionary.reference.com/";
    o.ChordsHost = "http://www.olga.net/";
    o.PosterHost = "http://www.allposters.com/";
    o.SongMeaningsHost = "http://www.songmeanings.net/";
    o.RadioFeed.clear();          // a deployment value; empty means no radio feed
    o.SpecialLyricsSite.clear();  // a deployment value; empty means none
    o.StandardsDomain = "w3.org";
    o.AlbumLyricsSites = "lyricsfreak.com;azlyrics.com;lyrics.astraweb.com";
    o.LyricsApi = "https://lrclib.net/";
    o.ShopDeveloperToken = "Q7XK2M4TZP9RW3";
    o.ShopPartnerTag = "cantabox-20";
    o.PosterPartnerId = "cantabox";
    o.AutomationClientId = "{7C1B3E52-9A4D-4F6E-8B21-3D5A9C0E4F17}";
}

}  // namespace cb

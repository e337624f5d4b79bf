/*
 * Checks the pure functions that build the service's request addresses and form bodies from a root
 * address, a song, a karaoke post or a filter report. Each test compares whole strings, which pins
 * down the percent-encoding of values, the order of fields and each path under the root.
 */
#include "service/service_requests.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

constexpr const char* kRoot = "http://127.0.0.1:8642/";

TEST(ServiceRequests, ValuesCannotAddFields) {
    // Every byte outside letters, digits and -._~ becomes %XX with uppercase hex, and a blank
    // becomes %20 rather than +, so a value can never add a field.
    EXPECT_EQ(formValue("a&b=c#d e+f%"), "a%26b%3Dc%23d%20e%2Bf%25");
    EXPECT_EQ(formValue(std::string("\xC3\xA9\x01", 3)), "%C3%A9%01");
    EXPECT_EQ(formValue("Az09-._~"), "Az09-._~");
}

TEST(ServiceRequests, SongNamesKeepLettersDigitsDotsAndBlanks) {
    // The slash is dropped, not encoded.
    EXPECT_EQ(cleanedSongName("AC/DC"), "ACDC");
    EXPECT_EQ(cleanedSongName("Don't Stop (Live) 2.0"), "Dont Stop Live 2.0");
    // Characters from 129 up are kept and go out percent-encoded.
    EXPECT_EQ(cleanedSongName("Bj\xC3\xB6rk"), "Bj\xC3\xB6rk");
}

TEST(ServiceRequests, KaraokeAddresses) {
    KaraokeSong song{"AC/DC", "Back & Black", std::nullopt};
    // cleanedSongName drops the ampersand and leaves two blanks, which become %20%20; no len field
    // is added while lengthSeconds is empty.
    EXPECT_EQ(karaokeFetchAddress(kRoot, song),
              "http://127.0.0.1:8642/cantabox/gc2.php?artist=ACDC&song=Back%20%20Black");
    song.lengthSeconds = 255;
    // Once a length is set, the page address appends it as &len=255.
    EXPECT_EQ(karaokePageAddress(kRoot, song),
              "http://127.0.0.1:8642/cantabox/getkaraoke.php?artist=ACDC&song=Back%20%20Black"
              "&len=255");
    // The karaoke is named by the first 30 bytes of its records.
    std::string thirtyEncoded;
    for (int i = 0; i < 30; ++i) thirtyEncoded += "%40";
    // Only the first 30 of the 40 characters are sent, each @ encoded as %40; true gives v=p,
    // false gives v=n, and the url is form-encoded.
    EXPECT_EQ(karaokeVoteAddress(kRoot, std::string(40, '@'), true, "http://l/a?b=1"),
              "http://127.0.0.1:8642/cantabox/karvote1.php?karaoke=" + thirtyEncoded +
                  "&v=p&url=http%3A%2F%2Fl%2Fa%3Fb%3D1");
    EXPECT_NE(karaokeVoteAddress(kRoot, "x", false, "").find("&v=n&url="), std::string::npos);
}

TEST(ServiceRequests, KaraokePostIsAFormBodyWithTheTimeInMinutesAndSeconds) {
    KaraokePost post;
    post.checked = false;
    post.artist = "Queen";
    post.song = "Bohemian Rhapsody";
    post.records = "@A&b";
    post.lengthSeconds = 355;
    post.login = "me";
    post.password = "p&ss=word";
    post.source = "http://lyrics.test/q.html";
    // 355 seconds is written as time=05:55 with two digits per part, checked=false gives safe=0,
    // and the & and = in the password are encoded.
    EXPECT_EQ(karaokePostBody(post),
              "safe=0&song=Bohemian%20Rhapsody&artist=Queen&karaoke=%40A%26b&login=me"
              "&password=p%26ss%3Dword&time=05:55&url=http%3A%2F%2Flyrics.test%2Fq.html");
    post.checked = true;
    post.lengthSeconds = 9;
    EXPECT_NE(karaokePostBody(post).find("safe=1&"), std::string::npos);
    EXPECT_NE(karaokePostBody(post).find("&time=00:09&"), std::string::npos);
    EXPECT_EQ(karaokePostAddress(kRoot), "http://127.0.0.1:8642/cantabox/postkar.php");
}

TEST(ServiceRequests, FilterReportRewritesTheReasonAndEncodesEveryField) {
    FilterReport report;
    report.filter = "vault";
    report.source = "http://lyricsvault.test/a?b=1&c=2";
    report.login = "me";
    report.password = "p&w";
    report.reason = "why? verse & chorus";
    EXPECT_EQ(filterReportAddress(kRoot), "http://127.0.0.1:8642/cantabox/filterfail.php");
    // In the reason, ? is replaced by ^ (%5E) and & by @ (%40) before encoding; the other fields
    // are only encoded.
    EXPECT_EQ(filterReportBody(report),
              "site=vault&url=http%3A%2F%2Flyricsvault.test%2Fa%3Fb%3D1%26c%3D2&login=me"
              "&password=p%26w&msg=why%5E%20verse%20%40%20chorus");
}

TEST(ServiceRequests, StatusAndFilterFiles) {
    EXPECT_EQ(statusAddress(kRoot), "http://127.0.0.1:8642/cantabox/status3.txt");
    // The random value is printed as given, so 0.25 and 0.5 appear without padding.
    EXPECT_EQ(statusBody(0.25), "rand=0.25");
    EXPECT_EQ(filtersAddress(kRoot, 0.5), "http://127.0.0.1:8642/cantabox/filters2.txt?rand=0.5");
    EXPECT_EQ(karaokeIndexAddress(kRoot), "http://127.0.0.1:8642/cantabox/kl.dbx");
}

}  // namespace
}  // namespace cb

/*
 * Tests karaoke file handling in a temporary folder: loading a .kas file drops a leading old
 * marker and writes the file back once, files over the cap are left alone, recordings and shifted
 * timings are saved only when their end says so, the sung line and the index are written, and
 * KaraokeLoad fills the player only when every condition holds.
 */
#include "karaoke/karaoke_files.h"

#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "case_name.h"
#include "karaoke/karaoke_load.h"
#include "song_fixture.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::record;

// The leading "\x08old" is the marker loading strips; after it come one record, a length field of
// 40 and two empty fields.
const std::string kOldFile = std::string("\x08old") + record(5, "Mo") + ";40;;";

TEST(KaraokeFiles, AnOldMarkerIsDroppedAndWrittenBackOnce) {
    test::TempFolder folder;
    folder.write("song.kas", kOldFile);
    const KaraokeFileRead first = loadKaraokeFile(folder.file("song.kas"));
    EXPECT_TRUE(first.found);
    EXPECT_TRUE(first.rewritten);
    EXPECT_EQ(first.text, record(5, "Mo") + ";40;;");
    // The disk now holds the stripped text, which is why the second load reports no rewrite.
    EXPECT_EQ(folder.read("song.kas"), first.text);
    const KaraokeFileRead second = loadKaraokeFile(folder.file("song.kas"));
    EXPECT_FALSE(second.rewritten);
    EXPECT_EQ(second.text, first.text);
}

TEST(KaraokeFiles, AFileBeyondTheCapIsNeitherReadNorRewritten) {
    test::TempFolder folder;
    // Appending kKaraokeFileCap bytes puts the file over the cap whatever kOldFile's size; it must
    // not be read nor stripped of its marker.
    const std::string huge = kOldFile + std::string(kKaraokeFileCap, 'A');
    folder.write("huge.kas", huge);
    const KaraokeFileRead read = loadKaraokeFile(folder.file("huge.kas"));
    EXPECT_FALSE(read.found);
    EXPECT_TRUE(read.text.empty());
    EXPECT_EQ(folder.read("huge.kas"), huge);
    EXPECT_FALSE(loadKaraokeFile(folder.file("missing.kas")).found);
}

TEST(KaraokeFiles, AKeptRecordingWritesItsFiles) {
    test::TempFolder folder;
    RecordingEnd recording;
    recording.offered = true;
    recording.files = {folder.file("a.kas"), folder.file("a.lrc")};
    recording.karaokeFile = record(5, "Mo") + ";187;;";
    recording.timedLyrics = "[00:01.00]Morning\r\n\r\nCreated using Cantabox (x)";
    // The second argument decides whether the timed lyrics file is written beside the karaoke
    // file.
    EXPECT_TRUE(saveRecording(recording, false));
    EXPECT_EQ(folder.read("a.kas"), recording.karaokeFile);
    EXPECT_FALSE(fileExists(folder.file("a.lrc")));  // SaveLRC off
    EXPECT_TRUE(saveRecording(recording, true));
    EXPECT_EQ(folder.read("a.lrc"), recording.timedLyrics);
    // A recording that was not offered is refused and writes nothing, even at a fresh path.
    recording.offered = false;
    recording.files.karaoke = folder.file("b.kas");
    EXPECT_FALSE(saveRecording(recording, true));
    EXPECT_FALSE(fileExists(folder.file("b.kas")));
}

TEST(KaraokeFiles, AShiftedTimingReplacesTheFile) {
    test::TempFolder folder;
    folder.write("a.kas", record(60, "Mo") + ";40;;");
    PlayedKaraokeEnd played;
    played.action = PlayedKaraokeAction::OfferShiftedSave;
    played.path = folder.file("a.kas");
    played.karaokeFile = record(50, "Mo") + ";40;;";
    EXPECT_TRUE(saveShiftedKaraoke(played));
    EXPECT_EQ(folder.read("a.kas"), played.karaokeFile);
    // Any action other than OfferShiftedSave must leave the file as the previous save wrote it.
    played.action = PlayedKaraokeAction::ReportNotPosted;
    played.karaokeFile = "changed";
    EXPECT_FALSE(saveShiftedKaraoke(played));
    EXPECT_EQ(folder.read("a.kas"), record(50, "Mo") + ";40;;");
}

TEST(KaraokeFiles, TheSungLineReplacesLyrline) {
    test::TempFolder folder;
    // Each call replaces lyrline.txt, so only the last line written remains.
    EXPECT_TRUE(writeCurrentLine(folder.path(), " Morning light"));
    EXPECT_TRUE(writeCurrentLine(folder.path(), " Gulls"));
    EXPECT_EQ(folder.read("lyrline.txt"), " Gulls");
}

TEST(KaraokeFiles, TheIndexIsReadWholeOrNotAtAll) {
    test::TempFolder folder;
    EXPECT_EQ(loadKaraokeIndex(folder.file("kl.dbx")), "");
    // The index holds a zero byte, so the round trip shows it is read by length and not up to the
    // first zero.
    const std::string index("\x01\x02\x03\x04\x05\x00\x07", 7);
    EXPECT_TRUE(replaceKaraokeIndex(folder.file("kl.dbx"), index));
    EXPECT_EQ(loadKaraokeIndex(folder.file("kl.dbx")), index);
}

// The first five flags set up the case; fileExists and loaded are the expected results.
struct LoadCase {
    const char* name;
    bool file;
    bool pathKnown;
    bool scrollingOn;
    bool suppress;
    bool fileExists;
    bool loaded;
};

class KaraokeLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(KaraokeLoadTest, LoadsOnlyWhenKaraokeMayPlay) {
    const LoadCase& row = GetParam();
    test::TempFolder folder;
    if (row.file) folder.write("song.kas", kOldFile);
    test::FakeKaraokeHost host;
    KaraokePlayer player(host);
    // The player starts with other rows and karaoke, so the test sees what loading replaces.
    player.setLyrics("Old\r\nrows", "Old rows", 0);
    player.setKaraoke(record(1, "Ol") + ";1;;");
    KaraokeLoadInput input;
    if (row.pathKnown) input.files = {folder.file("song.kas"), folder.file("song.lrc")};
    input.scrollingOn = row.scrollingOn;
    input.suppress = row.suppress;
    const std::string view = test::harbourView();
    const std::string lyrics = test::harbourLyrics();
    input.viewText = view;
    input.lyricsText = lyrics;
    const KaraokeLoadOutcome outcome = KaraokeLoad(player, input);
    EXPECT_EQ(outcome.fileExists, row.fileExists);
    EXPECT_EQ(outcome.loaded, row.loaded);
    EXPECT_EQ(player.karaokeLoaded(), row.loaded);
    // A file that exists but is not loaded, as in ScrollingOff and Suppressed, keeps its marker on
    // disk.
    EXPECT_EQ(outcome.rewritten, row.loaded);  // the file carried the old marker
    // The rows follow the view whatever happens to the karaoke.
    EXPECT_EQ(player.lines().count(), 14);
    EXPECT_EQ(player.songFiles().karaoke, input.files.karaoke);
    if (row.loaded) {
        EXPECT_EQ(player.fields().records, record(5, "Mo"));
    }
}

// Only the first case meets every condition; each other case breaks exactly one of them.
INSTANTIATE_TEST_SUITE_P(
    Karaoke, KaraokeLoadTest,
    testing::Values(LoadCase{"Loaded", true, true, true, false, true, true},
                    LoadCase{"NoFile", false, true, true, false, false, false},
                    LoadCase{"LyricsPathUnknown", true, false, true, false, false, false},
                    LoadCase{"ScrollingOff", true, true, false, false, true, false},
                    LoadCase{"Suppressed", true, true, true, true, true, false}),
    test::CaseName());

}  // namespace
}  // namespace cb

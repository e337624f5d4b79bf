// A playlist dropped on the lyrics view: once confirmed, the poll loop takes
// its titles up one after another, each song's end hands the next one on,
// and lyrics.txt collects the lyrics found.
#include <gtest/gtest.h>

#include <string>

#include "app/app_fixture.h"
#include "app/drop_parser.h"
#include "base/files.h"
#include "base/lyrics_file.h"

namespace cb {
namespace {

using namespace test;

struct BatchDrop : AppFixture {
    void SetUp() override { ASSERT_EQ(load(), App::LoadOutcome::Running); }
    void cacheLyrics(const std::string& artist, const std::string& song, const std::string& body) {
        putPhile(app->cache().SongFileName(SongKey{artist, song}, "txt"),
                 buildCachedLyrics(body, "http://lyrics.example/" + song, "example"));
    }
};

TEST_F(BatchDrop, PlaylistTitlesAreFetchedInTurnIntoLyricsTxt) {
    cacheLyrics("Abba", "Waterloo", "My my, at Waterloo");
    cacheLyrics("Queen", "Bicycle", "I want to ride my bicycle");
    home.write("list.m3u",
               "#EXTM3U\r\n#EXTINF:183,Abba - Waterloo\r\n/music/a.mp3\r\n"
               "#EXTINF:200,Queen - Bicycle\r\n/music/b.mp3\r\n");
    // The first title is the song already shown: the batch takes it up all the same.
    player.play("Abba - Waterloo");
    app->onTimer(TimerId::Timer1);
    ASSERT_EQ(app->pollLoop().state().song, "Waterloo");
    const auto serial = app->pollLoop().state().serial;
    view.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};

    handleDrop(DropInput{false, "", home.file("list.m3u")}, *app);
    EXPECT_EQ(app->road().batchList(), "Abba - Waterloo|Queen - Bicycle|");

    app->onTimer(TimerId::Timer1);
    EXPECT_EQ(app->pollLoop().state().song, "Waterloo");
    EXPECT_EQ(app->pollLoop().state().serial, serial + 1);
    EXPECT_EQ(app->road().batchList(), "Queen - Bicycle|");
    app->onTimer(TimerId::Timer1);
    EXPECT_EQ(app->pollLoop().state().song, "Bicycle");
    EXPECT_EQ(app->road().batchList(), "");
    EXPECT_EQ(view.messages.back(), app->LangText(200));

    const std::string collected = home.read("lyrics.txt");
    EXPECT_NE(collected.find("Abba - Waterloo\r\n*********\r\n\r\nMy my, at Waterloo"),
              std::string::npos)
        << collected;
    EXPECT_NE(collected.find("I want to ride my bicycle"), std::string::npos);
    EXPECT_NE(collected.find("Cantabox downloaded these lyrics from:"), std::string::npos);
}

TEST_F(BatchDrop, ACancelledQuestionStartsNothing) {
    home.write("list.m3u", "Abba - Waterloo\r\nQueen - Bicycle\r\n");
    view.answers = {MessageAnswer::Cancel};
    handleDrop(DropInput{false, "", home.file("list.m3u")}, *app);
    EXPECT_EQ(app->road().batchList(), "");
    EXPECT_FALSE(fileExists(home.file("lyrics.txt")));
}

}  // namespace
}  // namespace cb

// The tag writer and the karaoke export through the whole program: the
// entry's rule, what reaches the writer (lyrics without footer, the
// karaoke's timed lines), and the timed lyrics written where the user chose.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "platform/tag_writer.h"

namespace cb {
namespace {

using namespace test;

// Stands in for the platform's tag writer. It accepts only paths longer than four characters that
// end in ".mp3", so a bare ".mp3" and "settings.txt" are both refused. It records every path it is
// asked to write and keeps the last tags, and always reports success.
struct FakeTagWriter : TagWriter {
    // One entry per call to writeLyrics, in call order; an empty list proves nothing was written.
    std::vector<std::string> paths;
    LyricsTags tags;
    bool handles(std::string_view path) const override {
        return path.size() > 4 && path.substr(path.size() - 4) == ".mp3";
    }
    TagWriteResult writeLyrics(const std::string& path, const LyricsTags& written) override {
        paths.push_back(path);
        tags = written;
        return TagWriteResult::Written;
    }
};

constexpr const char* kLyrics = "My my, at Waterloo\r\nNapoleon did surrender";

struct TagTools : AppFixture {
    FakeTagWriter writer;
    std::string media;

    // The writer is installed between start() and load(), so the app already has it when the menus
    // are first judged.
    void SetUp() override {
        start();
        app->tagTools().setTagWriter(&writer);
        ASSERT_EQ(app->load(), App::LoadOutcome::Running);
        http.answerStartUpStatus();
        // The media file is created with dummy content so it exists on disk; the "missing file"
        // row below relies on gone.mp3 never being written.
        media = home.file("waterloo.mp3");
        home.write("waterloo.mp3", "audio");
    }
    // Puts `lyricsFile` in the song's cache file before the player reports the song, so the Timer1
    // poll takes up the song and finds those lyrics with `playing` as its file.
    void play(const std::string& lyricsFile, const std::string& playing) {
        putPhile(app->cache().SongFileName(SongKey{"Abba", "Waterloo"}, "txt"), lyricsFile);
        player.play("Abba - Waterloo");
        player.status.playingFile = playing;
        app->onTimer(TimerId::Timer1);
    }
};

TEST_F(TagTools, EntryFollowsFilteredLyricsAndAKnownMediaFile) {
    EXPECT_TRUE(view.menuVisible["mnuSaveTag"]);
    struct Row {
        const char* name;
        std::string lyrics;
        std::string playing;
        bool enabled;
    };
    // Built with a site name, these lyrics count as filtered; the "unfiltered" row passes an empty
    // site name and must leave the entry disabled.
    const std::string filtered = buildCachedLyrics(kLyrics, "http://lyrics.example/a", "example");
    // Every row expects the entry disabled except "filtered". A stream has no file, "missing file"
    // names a path never written, and "unknown kind" is a real file the fake writer refuses.
    for (const Row& row : {
             Row{"filtered", filtered, media, true},
             Row{"unfiltered", buildCachedLyrics(kLyrics, "http://lyrics.example/a", ""), media,
                 false},
             Row{"stream", filtered, "", false},
             Row{"missing file", filtered, home.file("gone.mp3"), false},
             Row{"unknown kind", filtered, home.file("settings.txt"), false},
         }) {
        play(row.lyrics, row.playing);
        // The same song again: the display path judges the entry anew.
        app->showCachedLyrics(row.lyrics);
        EXPECT_EQ(view.menuEnabled["mnuSaveTag"], row.enabled) << row.name;
        EXPECT_EQ(app->tagTools().canSaveTag(), row.enabled) << row.name;
    }
    // Judging the entry must never call the writer.
    EXPECT_TRUE(writer.paths.empty());
}

TEST_F(TagTools, WritesTheLyricsAndTheKaraokeTimingIntoThePlayingFile) {
    // The karaoke file is cached under the same song key before the song plays, so it loads
    // together with the lyrics.
    putPhile(app->cache().SongFileName(SongKey{"Abba", "Waterloo"}, "kas"),
             "@FMy@QNa;185;anna;http://lyrics.example/a");
    play(buildCachedLyrics(kLyrics, "http://lyrics.example/a", "example"), media);
    ASSERT_TRUE(view.menuEnabled["mnuExport"]);
    ASSERT_TRUE(app->commands().run(CommandPlace::MenuEntry, "mnuSaveTag"));

    EXPECT_EQ(writer.paths, std::vector<std::string>{media});
    // The expected text drops the lyrics' footer and uses "\n" line ends where the source had
    // "\r\n".
    EXPECT_EQ(writer.tags.lyrics, "My my, at Waterloo\nNapoleon did surrender");
    ASSERT_EQ(writer.tags.timed.size(), 2u);
    EXPECT_EQ(writer.tags.timed[0].milliseconds, 1200);
    EXPECT_EQ(writer.tags.timed[0].text, "My my, at Waterloo");
    EXPECT_EQ(writer.tags.timed[1].milliseconds, 3400);
    // Each timed line is written as [mm:ss.cc]; for example, 1200 ms becomes [00:01.20].
    EXPECT_EQ(writer.tags.timedText,
              "[00:01.20]My my, at Waterloo\n[00:03.40]Napoleon did surrender\n");
    EXPECT_EQ(view.statusText["status"], "Lyrics saved into the tags of waterloo.mp3");

    // Stands for the user's choice in the save dialog. The folder is created first because the
    // export writes into it and does not make it.
    view.saveAnswer = home.file("export/waterloo.lrc");
    std::filesystem::create_directories(home.file("export"));
    ASSERT_TRUE(app->tagTools().exportKaraoke());
    EXPECT_EQ(view.saveRequest.defaultName, "Abba - Waterloo.lrc");
    const std::string lrc = home.read("export/waterloo.lrc");
    // The exported file uses "\r\n" line ends, unlike the tag's timedText. starts_with is used
    // because more text may follow the timed lines.
    EXPECT_TRUE(
        lrc.starts_with("[00:01.20]My my, at Waterloo\r\n[00:03.40]Napoleon did surrender\r\n"))
        << lrc;

    // With no answer the dialog counts as cancelled, and the export must report failure.
    view.saveAnswer.reset();
    EXPECT_FALSE(app->tagTools().exportKaraoke());
}

// With no karaoke file cached, only the plain lyrics are written, and the export is both disabled
// and refused.
TEST_F(TagTools, WithoutKaraokeOnlyThePlainLyricsAndNoExport) {
    play(buildCachedLyrics(kLyrics, "http://lyrics.example/a", "example"), media);
    EXPECT_FALSE(view.menuEnabled["mnuExport"]);
    EXPECT_FALSE(app->tagTools().exportKaraoke());
    app->tagTools().saveTag();
    EXPECT_TRUE(writer.tags.timed.empty());
    EXPECT_EQ(writer.tags.timedText, "");
}

}  // namespace
}  // namespace cb

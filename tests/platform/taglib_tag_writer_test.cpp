// Lyrics into real media files: small MP3, FLAC, Ogg Vorbis and MP4 files
// made by ffmpeg, tagged, then read back with TagLib and with a second reader
// (mutagen, metaflac); the audio data must come out unchanged.
#include "platform/taglib/taglib_tag_writer.h"

#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <string>

#include "case_name.h"
#include "temp_folder.h"

namespace cb {
namespace {

using test::TempFolder;

// Outcome of one child process: exitCode stays -1 when the process did not finish in time, could
// not start or did not exit normally, and out holds only its standard output.
struct Run {
    int exitCode = -1;
    std::string out;
};

// Starts the program and blocks for up to 60 seconds. If it does not finish, the default Run comes
// back with an empty out, so a caller comparing outputs sees a mismatch instead of hanging.
Run run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(60000)) return result;
    // A crash reports -1 instead of whatever exitCode() holds, so only a normal exit with code 0
    // passes the ffmpeg check below.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    return result;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The MD5 of the audio packets as the demuxer hands them out, copied without decoding.
std::string audioChecksum(const std::string& path) {
    // With "-f md5 -" ffmpeg prints one "MD5=" line for the copied packets to standard output, and
    // that line is what before and after are compared by; a run that did not finish gives an empty
    // string.
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), q(path),
                QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-c"),
                QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("md5"),
                QStringLiteral("-")})
        .out;
}

// The bytes after an ID3v2 tag: an MP3's frames.
std::string afterId3v2(const std::string& bytes) {
    // Input shorter than 10 bytes or without the "ID3" marker is taken as frames throughout.
    if (bytes.size() < 10 || bytes.compare(0, 3, "ID3") != 0) return bytes;
    std::size_t size = 0;
    // The tag size in bytes 6 to 9 uses seven bits per byte. For example, 00 00 02 01 gives 2 *
    // 128 + 1 = 257, so the frames start at 10 + 257 = 267, past the 10-byte header.
    for (int i = 6; i < 10; ++i) size = size * 128 + (static_cast<unsigned char>(bytes[i]) & 0x7F);
    return bytes.substr(10 + size);
}

// TagLib's own reading of the LYRICS property, returned as the UTF-8 text of its first value.
std::string tagLibLyrics(const std::string& path) {
    TagLib::FileRef file(path.c_str());
    // A marker that no real lyrics equal, so an unreadable file fails the comparison instead of
    // passing as empty lyrics.
    if (file.isNull()) return "<unreadable>";
    const TagLib::PropertyMap properties = file.file()->properties();
    const auto lyrics = properties.find("LYRICS");
    if (lyrics == properties.end() || lyrics->second.isEmpty()) return "";
    return lyrics->second.front().to8Bit(true);
}

// mutagen's view: the USLT and SYLT frames, the LYRICS comment or the lyrics item.
const char* const kMutagenReader = R"(
import sys, mutagen, mutagen.id3, mutagen.mp4
f = mutagen.File(sys.argv[1])
out = sys.stdout.buffer
if isinstance(f.tags, mutagen.id3.ID3):
    for frame in f.tags.getall("USLT"):
        out.write(b"USLT:" + frame.text.encode() + b"\n")
    for frame in f.tags.getall("SYLT"):
        for text, ms in frame.text:
            out.write(("SYLT:%d:%s\n" % (ms, text)).encode())
elif isinstance(f, mutagen.mp4.MP4):
    out.write(b"LYR:" + f.tags["\xa9lyr"][0].encode() + b"\n")
else:
    for value in f.tags.get("LYRICS", []):
        out.write(b"LYRICS:" + value.encode() + b"\n")
)";

// For FLAC, metaflac prints each LYRICS comment as "LYRICS=<value>". Every other format goes
// through the mutagen script, which prefixes each line with the kind of tag it came from.
std::string secondReader(const std::string& path, bool flac) {
    if (flac)
        return run(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=LYRICS"), q(path)}).out;
    // Debian's interpreter, where python3-mutagen is installed (a python3
    // earlier on the PATH may be another one).
    return run(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), q(kMutagenReader), q(path)})
        .out;
}

// One format under test: the codec arguments for ffmpeg, and whether timed lyrics are written as
// well.
struct MediaCase {
    std::string name;
    std::string extension;
    QStringList codec;
    bool karaoke;
    // What the second reader prints for the lyrics written.
    std::string expected;
};

// The literal is split because a hex escape takes every hex digit after it, and "a" is one; if the
// pieces were joined, the escape would swallow it.
const std::string kLyrics =
    "\xC3\x87"
    "a ira, line one\nSecond line";
const std::string kTimedText =
    "[00:01.20]\xC3\x87"
    "a ira, line one\n[00:03.40]Second line\n";

// Plain lyrics are always set. With karaoke, timed lines are added whose milliseconds match the
// tags in kTimedText, e.g. [00:01.20] is 1.20 s = 1200 ms.
LyricsTags tagsFor(bool karaoke) {
    LyricsTags tags;
    tags.lyrics = kLyrics;
    if (karaoke) {
        tags.timed = {{1200,
                       "\xC3\x87"
                       "a ira, line one"},
                      {3400, "Second line"}};
        tags.timedText = kTimedText;
    }
    return tags;
}

class TagWriting : public testing::TestWithParam<MediaCase> {};

TEST_P(TagWriting, WritesTheLyricsAndLeavesTheAudioAlone) {
    const MediaCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.file("song." + c.extension);
    // A 0.6 s mono 440 Hz tone at 22050 Hz, with a title tag so the test can see that writing
    // lyrics keeps the other tags.
    QStringList make{QStringLiteral("-v"),        QStringLiteral("error"),
                     QStringLiteral("-f"),        QStringLiteral("lavfi"),
                     QStringLiteral("-i"),        QStringLiteral("sine=frequency=440:duration=0.6"),
                     QStringLiteral("-ar"),       QStringLiteral("22050"),
                     QStringLiteral("-ac"),       QStringLiteral("1"),
                     QStringLiteral("-metadata"), QStringLiteral("title=Old title")};
    make << c.codec << q(path);
    ASSERT_EQ(run(QStringLiteral("ffmpeg"), make).exitCode, 0) << "ffmpeg could not make " << path;
    // Both fingerprints are taken before writing: the demuxed packets for every format, and the
    // raw frame bytes as well for MP3.
    const std::string audioBefore = audioChecksum(path);
    const std::string framesBefore = afterId3v2(readAll(path));
    ASSERT_NE(audioBefore.find("MD5="), std::string::npos);
    // An unusual mode, so the check after writing shows whether the writer kept the file's
    // permissions.
    std::filesystem::permissions(path, std::filesystem::perms(0640));

    TagLibTagWriter writer;
    ASSERT_TRUE(writer.handles(path));
    // handles() must accept the path before writeLyrics() is tried, and the result must be exactly
    // Written.
    ASSERT_EQ(writer.writeLyrics(path, tagsFor(c.karaoke)), TagWriteResult::Written);

    EXPECT_EQ(audioChecksum(path), audioBefore);
    // Only MP3 has its frames compared byte for byte, since its tag sits in front of the audio;
    // for the other formats the packet checksum has to do.
    if (c.extension == "mp3") {
        EXPECT_EQ(afterId3v2(readAll(path)), framesBefore);
    }
    // For MP3, TagLib's LYRICS shows the plain text even with karaoke, because the timing goes
    // into separate SYLT frames. The other formats store the timed text as their LYRICS value.
    EXPECT_EQ(tagLibLyrics(path), c.karaoke && c.extension != "mp3" ? kTimedText : kLyrics);
    EXPECT_EQ(secondReader(path, c.extension == "flac"), c.expected);
    // The other tags, the file's permissions, and no copy left beside it.
    TagLib::FileRef file(path.c_str());
    EXPECT_EQ(file.tag()->title().to8Bit(true), "Old title");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    // Exactly one entry in the folder: the song itself, with no temporary copy left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);

    // Written again: one lyrics tag, the new one.
    LyricsTags again;
    // A second write with plain lyrics only must replace the first lyrics rather than add a second
    // value, and must still leave the audio packets unchanged.
    again.lyrics = "Only line";
    ASSERT_EQ(writer.writeLyrics(path, again), TagWriteResult::Written);
    EXPECT_EQ(tagLibLyrics(path), "Only line");
    EXPECT_EQ(audioChecksum(path), audioBefore);
}

// Six cases: MP3 and FLAC with and without karaoke, Ogg Vorbis only with it, and MP4 only without.
// Each expected string is the second reader's output for that case, e.g. for MP3 karaoke one USLT
// line plus one SYLT line per timed entry.
INSTANTIATE_TEST_SUITE_P(
    Formats, TagWriting,
    testing::Values(MediaCase{"Mp3",
                              "mp3",
                              {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")},
                              false,
                              "USLT:" + kLyrics + "\n"},
                    MediaCase{"Mp3WithKaraoke",
                              "mp3",
                              {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")},
                              true,
                              "USLT:" + kLyrics +
                                  "\nSYLT:1200:\xC3\x87"
                                  "a ira, line one\nSYLT:3400:Second line\n"},
                    MediaCase{"Flac",
                              "flac",
                              {QStringLiteral("-c:a"), QStringLiteral("flac")},
                              false,
                              "LYRICS=" + kLyrics + "\n"},
                    MediaCase{"FlacWithKaraoke",
                              "flac",
                              {QStringLiteral("-c:a"), QStringLiteral("flac")},
                              true,
                              "LYRICS=" + kTimedText + "\n"},
                    MediaCase{"OggVorbis",
                              "ogg",
                              {QStringLiteral("-c:a"), QStringLiteral("libvorbis")},
                              true,
                              "LYRICS:" + kTimedText + "\n"},
                    MediaCase{"Mp4",
                              "m4a",
                              {QStringLiteral("-c:a"), QStringLiteral("aac")},
                              false,
                              "LYR:" + kLyrics + "\n"}),
    test::CaseName{});

// Three failures are told apart by their result: notes.txt, which handles() refuses, gives
// UnknownFormat; a missing file gives Unreadable; and a file with an MP3 extension but no MP3
// content gives WriteFailed.
TEST(TagWriter, AFileItCannotReadStaysAsItWas) {
    TempFolder dir;
    dir.write("broken.mp3", "not an mp3 at all");
    dir.write("notes.txt", "text");
    TagLibTagWriter writer;
    EXPECT_FALSE(writer.handles(dir.file("notes.txt")));
    EXPECT_EQ(writer.writeLyrics(dir.file("notes.txt"), tagsFor(false)),
              TagWriteResult::UnknownFormat);
    EXPECT_EQ(writer.writeLyrics(dir.file("missing.flac"), tagsFor(false)),
              TagWriteResult::Unreadable);
    EXPECT_EQ(writer.writeLyrics(dir.file("broken.mp3"), tagsFor(false)),
              TagWriteResult::WriteFailed);
    // The failed write left the broken file's bytes as they were.
    EXPECT_EQ(dir.read("broken.mp3"), "not an mp3 at all");
    // Two entries are the two files written above, so the attempt on missing.flac created nothing
    // and no copy was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

}  // namespace
}  // namespace cb

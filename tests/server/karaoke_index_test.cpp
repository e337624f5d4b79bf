/*
 * Exercises KaraokeIndex, which keeps a sorted byte image of five-byte records. apply() takes a
 * batch of (record, present) changes, and bytes() hands out the current image as a shared
 * snapshot. The tests cover adding and removing, the last change in a batch winning, a randomized
 * comparison against std::set, and the hexadecimal form of a record.
 */
#include "server/karaoke_index.h"

#include <gtest/gtest.h>

#include <random>

#include "base/karaoke_codes.h"

namespace cb {
namespace {

IndexRecord recordOf(const std::string& artist, const std::string& song) {
    return karaokeIndexRecord(karaokeIndexKey(artist, song, 0));
}

TEST(KaraokeIndex, SongsComeAndGo) {
    KaraokeIndex index;
    // A new index gives an empty image, not a null one.
    EXPECT_TRUE(index.bytes()->empty());
    const IndexRecord a = recordOf("artist", "one");
    const IndexRecord b = recordOf("artist", "two");
    index.apply({{a, true}, {b, true}});
    EXPECT_EQ(index.size(), 2u);
    EXPECT_TRUE(karaokeIndexContains(*index.bytes(), a));
    EXPECT_TRUE(karaokeIndexContains(*index.bytes(), b));

    // The old snapshot still holds 10 bytes (two five-byte records) after the removal, so apply
    // builds a new image and leaves the old one as it was.
    const auto before = index.bytes();
    index.apply({{a, false}});
    EXPECT_FALSE(karaokeIndexContains(*index.bytes(), a));
    EXPECT_TRUE(karaokeIndexContains(*index.bytes(), b));
    // A reader's snapshot stays whole while the index changes.
    EXPECT_EQ(before->size(), 10u);
    EXPECT_TRUE(karaokeIndexContains(*before, a));
}

TEST(KaraokeIndex, TheLastChangeOfARecordInABatchWins) {
    KaraokeIndex index;
    const IndexRecord a = recordOf("artist", "one");
    // Add, remove, add within one batch leaves the record present, counted once.
    index.apply({{a, true}, {a, false}, {a, true}});
    EXPECT_EQ(index.size(), 1u);
    index.apply({{a, true}});  // present twice is present once
    EXPECT_EQ(index.size(), 1u);
    // Removing an absent record, even twice, is harmless.
    index.apply({{a, false}, {a, false}});
    EXPECT_EQ(index.size(), 0u);
}

TEST(KaraokeIndex, MergesLikeASetAcrossManyBatches) {
    // Random batches against a plain set: the bytes are the set, sorted,
    // five bytes each, so every record stands at a multiple of five.
    std::mt19937 random(7);
    // 300 distinct records; each round changes 20 picks, about two thirds of them additions, since
    // random() % 3 != 0 holds two times in three.
    std::vector<IndexRecord> pool;
    for (int i = 0; i < 300; ++i) pool.push_back(recordOf("artist", "song " + std::to_string(i)));
    KaraokeIndex index;
    std::set<IndexRecord> expected;
    for (int round = 0; round < 50; ++round) {
        std::vector<KaraokeIndex::Change> batch;
        for (int i = 0; i < 20; ++i) {
            const IndexRecord& r = pool[random() % pool.size()];
            const bool present = random() % 3 != 0;
            batch.push_back({r, present});
        }
        // Applying each batch to the set in order mirrors the index's rule that the last change of
        // a record wins.
        for (const auto& change : batch) {
            if (change.present)
                expected.insert(change.record);
            else
                expected.erase(change.record);
        }
        index.apply(batch);
    }
    std::string bytes;
    // The set iterates in sorted order, so joining its records gives the image the index must
    // hold.
    for (const IndexRecord& r : expected) bytes.append(r.begin(), r.end());
    EXPECT_EQ(*index.bytes(), bytes);
}

TEST(KaraokeIndex, RecordsAsHexadecimal) {
    IndexRecord record{};
    // Either case of hex digits is accepted and the output is always lowercase; nine digits or a
    // non-hex 'g' is refused.
    ASSERT_TRUE(indexRecordFromHex("00ff10aB7c", record));
    EXPECT_EQ(record, (IndexRecord{0x00, 0xFF, 0x10, 0xAB, 0x7C}));
    EXPECT_EQ(indexRecordHex(record), "00ff10ab7c");
    EXPECT_FALSE(indexRecordFromHex("00ff10ab7", record));
    EXPECT_FALSE(indexRecordFromHex("00ff10ab7g", record));
}

}  // namespace
}  // namespace cb

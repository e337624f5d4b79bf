#include "lyricsapi/proof_of_work.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

TEST(ProofOfWork, TheTargetIsABigEndianUpperBound) {
    Sha256Digest digest{};
    digest[0] = 0x00;
    digest[1] = 0x0F;
    EXPECT_TRUE(meetsTarget(digest, "000f" + std::string(60, '0')));  // equal counts
    EXPECT_TRUE(meetsTarget(digest, "0010" + std::string(60, '0')));
    EXPECT_FALSE(meetsTarget(digest, "000e" + std::string(60, 'f')));
    EXPECT_TRUE(meetsTarget(digest, "000F" + std::string(60, 'F')));  // either case
    EXPECT_FALSE(meetsTarget(digest, "000f"));                        // not 64 digits
    EXPECT_FALSE(meetsTarget(digest, "000x" + std::string(60, 'f')));
}

TEST(ProofOfWork, ASolvedRangeGivesANonceTheCheckAccepts) {
    const std::string target = "00ff" + std::string(60, 'f');  // about one in 256
    const std::optional<std::uint64_t> nonce = solveRange("prefix", target, 0, 100000);
    ASSERT_TRUE(nonce);
    EXPECT_TRUE(solvesChallenge("prefix", std::to_string(*nonce), target));
    // No smaller nonce solves it: the first one is taken.
    for (std::uint64_t smaller = 0; smaller < *nonce; ++smaller)
        EXPECT_FALSE(solvesChallenge("prefix", std::to_string(smaller), target));
    EXPECT_NEAR(expectedTries(target), 256, 1);
}

TEST(ProofOfWork, TheWorkerFindsTheAnswerAndCanBeCancelled) {
    const std::string easy = "0fff" + std::string(60, 'f');
    ProofOfWork work;
    work.start("abc", easy);
    std::optional<std::string> nonce;
    // The worker ends by itself on an easy target; the answer is there once it has.
    while (!(nonce = work.answer()) && work.running()) std::this_thread::yield();
    ASSERT_TRUE(nonce);
    EXPECT_TRUE(solvesChallenge("abc", *nonce, easy));

    // A target no digest meets keeps the worker busy until it is cancelled.
    work.start("abc", std::string(64, '0'));
    EXPECT_TRUE(work.running());
    work.cancel();
    EXPECT_FALSE(work.running());
    EXPECT_FALSE(work.answer());
}

}  // namespace
}  // namespace cb

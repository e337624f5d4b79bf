// Fills a community service database with karaoke for the load figures:
// `service_seed DATABASE_URL SONGS` adds SONGS songs ("Bench Artist" -
// "Song N", each with one karaoke) in batches, so the karaoke index has
// SONGS entries. The service builds its index from them when it starts.

#include <chrono>
#include <iostream>
#include <string>

#include "base/karaoke_codes.h"
#include "base/md5.h"
#include "server/karaoke_index.h"
#include "server/passwords.h"
#include "server/storage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: service_seed DATABASE_URL SONGS\n";
        return 2;
    }
    const long songs = std::stol(argv[2]);
    std::string error;
    auto storage = cb::Storage::open(argv[1], 1, error);
    if (!storage) {
        std::cerr << "service_seed: " << error << "\n";
        return 1;
    }
    storage->createAccount("bench", *cb::PasswordHasher(cb::HashCost::Minimal).hash("bench"));
    const std::int64_t account = storage->account("bench")->id;

    std::string records;
    for (int line = 0; line < 40; ++line) records += cb::encodeTimeCode(25 + line * 25) + "La";
    const auto start = std::chrono::steady_clock::now();
    constexpr long kBatch = 5000;
    for (long first = 0; first < songs; first += kBatch) {
        std::vector<cb::NewKaraoke> batch;
        for (long n = first; n < std::min(songs, first + kBatch); ++n) {
            cb::NewKaraoke k;
            k.accountId = account;
            k.artist = "Bench Artist";
            k.song = "Song " + std::to_string(n);
            const std::string key = cb::karaokeIndexKey(k.artist, k.song, 0);
            k.songHash = cb::md5Hex(key);
            k.indexRecord = cb::indexRecordHex(cb::karaokeIndexRecord(key));
            k.records = records;
            k.seconds = 210;
            k.author = "bench";
            k.source = "http://lyrics.example/bench/" + std::to_string(n);
            k.safe = true;
            batch.push_back(std::move(k));
        }
        if (!storage->addKaraokeBatch(batch)) {
            std::cerr << "service_seed: a batch failed\n";
            return 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << songs << " songs seeded in " << seconds << " s\n";
    return 0;
}

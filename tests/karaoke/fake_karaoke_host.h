/*
 * Test double for KaraokeHost that appends every request to a public vector, so tests can compare
 * the exact order of row selections, shown lines and status texts.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "karaoke/karaoke_host.h"

namespace cb::test {

// Records what playback asks of the window, in order.
class FakeKaraokeHost final : public KaraokeHost {
public:
    struct Selection {
        int row;
        std::optional<int> topRow;
        friend bool operator==(const Selection&, const Selection&) = default;
    };

    void selectKaraokeRow(int row, std::optional<int> topRow) override {
        selections.push_back({row, topRow});
    }
    void ShowKarLine(const std::string& text) override { shown.push_back(text); }
    void showKaraokeStatus(const KaraokeText& text) override { statuses.push_back(text); }

    // Sums all recorded requests, letting a test check that a step asked nothing of the window.
    std::size_t calls() const { return selections.size() + shown.size() + statuses.size(); }

    std::vector<Selection> selections;
    std::vector<std::string> shown;
    std::vector<KaraokeText> statuses;
};

}  // namespace cb::test

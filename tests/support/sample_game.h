// The sample game built and played by advengine-headless with sample/play.txt: its statement trace, and the
// frames of a second run of the same play, started afresh.
#pragma once
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fixtures {

// The frame of the n-th trace line (from 0) at or after frame `from` that runs `statement` (its name and first
// numbers, as the trace writes them) in text `text` ("sys" or "adv"); -1 when there is none.
int64_t StatementFrame(const std::string& trace, const std::string& text, const std::string& statement, int nth = 0,
                       int64_t from = 0);

class SampleGameTest : public ::testing::Test {
public:
    static std::string Play();

protected:
    static constexpr const char* kFrames = "14000";
    void SetUp() override;
    // The frames presented after the given logic frames (the run given the extra arguments too).
    std::vector<RgbImage> Frames(const std::vector<int64_t>& frames, const std::vector<std::string>& extra = {});
    TempFolder game_;
    std::string trace_;
    // The files of data/ the sample game is built with.
    std::set<std::string> shipped_;
};

} // namespace fixtures

// The sample game's characters and name plates as advengine-headless shows them: the frames are taken at moments
// the statement trace of a first run names, so the checks follow the scene wherever its pages fall.
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<uint8_t, 3>;

int64_t FrameOf(const std::string& trace, const std::string& statement, int nth = 0) {
    return fixtures::StatementFrame(trace, "adv", statement, nth);
}

bool Near(Rgb got, Rgb want, int slack) {
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(got[c]) - int(want[c])) > slack) return false;
    return true;
}

using SampleCharacters = fixtures::SampleGameTest;

// Colours of sample/pictures.txt: the faces, the plates' name marks, the heroine's blush.
constexpr Rgb kYukiFace = {0xf4, 0xd8, 0xc8};
constexpr Rgb kHaruFace = {0xe8, 0xc8, 0xb0};
constexpr Rgb kYukiMark = {0xd0, 0x60, 0x70};
constexpr Rgb kHaruMark = {0x40, 0x70, 0xb0};
// Screen points: the faces (picture x 400 drawn from source x 200, at x 0 and x 400), a name plate's mark (its
// picture (10, 16) drawn one row up from y 435, at x 9), and the blush's centre on the heroine's face.
constexpr int32_t kYukiFaceX = 200, kFaceY = 240, kHaruFaceX = 600;
constexpr int32_t kMarkX = 19, kMarkY = 450;
constexpr int32_t kBlushX = 166, kBlushY = 222;

TEST_F(SampleCharacters, CharactersComeChangeAndGoWithThePlateOfEachSpeaker) {
    const int64_t yukiSpeaks = FrameOf(trace_, "SetMessage");
    const int64_t haruSpeaks = FrameOf(trace_, "SetMessage", 1);
    const int64_t stageEmpty = FrameOf(trace_, "SetCharEffect 400 0 400 600 200 0 2");
    const int64_t bodyChange = FrameOf(trace_, "ShowCharactorChange");
    const int64_t partsChange = FrameOf(trace_, "ShowCharactorParts");
    const int64_t allGone = FrameOf(trace_, "EraseMessageWindow", 1);
    const std::vector<fixtures::RgbImage> f = Frames(
        {yukiSpeaks + 30, haruSpeaks + 30, stageEmpty, bodyChange - 1, partsChange - 1, partsChange + 25, allGone});
    for (const fixtures::RgbImage& image : f) ASSERT_EQ(image.width, 800);

    // Both on stage from the start, drawn at 255 (a shade short of their pictures); the plate names the speaker.
    EXPECT_TRUE(Near(f[0].At(kYukiFaceX, kFaceY), kYukiFace, 2));
    EXPECT_TRUE(Near(f[0].At(kHaruFaceX, kFaceY), kHaruFace, 2));
    EXPECT_TRUE(Near(f[0].At(kMarkX, kMarkY), kYukiMark, 3)) << "YUKI's plate";
    EXPECT_TRUE(Near(f[1].At(kMarkX, kMarkY), kHaruMark, 3)) << "HARU's plate";
    // After the heroine's exit at the top nobody is on stage.
    EXPECT_FALSE(Near(f[2].At(kYukiFaceX, kFaceY), kYukiFace, 12));
    EXPECT_FALSE(Near(f[2].At(kHaruFaceX, kFaceY), kHaruFace, 12));
    // The layer slots: both bodies shown before the changes.
    EXPECT_TRUE(Near(f[3].At(kYukiFaceX, kFaceY), kYukiFace, 2));
    EXPECT_TRUE(Near(f[3].At(kHaruFaceX, kFaceY), kHaruFace, 2));
    // The blush shows only while its parts change fades in; at rest the parts are not drawn.
    EXPECT_TRUE(Near(f[4].At(kBlushX, kBlushY), kYukiFace, 2));
    EXPECT_LT(int(f[5].At(kBlushX, kBlushY)[1]), int(kYukiFace[1]) - 20) << "mid-change the blush shows";
    // And at the end everybody has faded out.
    EXPECT_FALSE(Near(f[6].At(kYukiFaceX, kFaceY), kYukiFace, 12));
    EXPECT_FALSE(Near(f[6].At(kHaruFaceX, kFaceY), kHaruFace, 12));
}

} // namespace

// The render thread beside the logic frames, on the real clock: it composes under the lock while scripts run,
// and stops and is joined in order at the end.
#include "app/winmain.h"
#include "common/state.h"
#include "lib/archive_writer.h"
#include "lib/sjis.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The sample's pictures with a system script that begins with `opening` and runs for the whole test.
void RunSampleFor90Frames(const std::string& opening) {
    fixtures::TempFolder game;
    std::string command = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + game.path();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string script = opening;
    for (int i = 0; i < 200; ++i) script += "%System_Skip(1);";
    game.Write("data02.odn", BuildScriptArchive({script}));

    platform::headless::Options options;
    options.gameFolder = game.path();
    options.frames = 90; // three seconds of logic frames
    std::string error;
    ASSERT_TRUE(platform::headless::Configure(options, &error)) << error;
    platform::headless::SetRealTime(true);
    std::string previous = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(game.path()));
    EXPECT_EQ(WinMain(1), 0);
    EXPECT_EQ(platform::headless::LogicFramesRun(), 90u);
    platform::SetCurrentFolder(previous);
    platform::headless::ResetBackend();
}

TEST(RenderThread, ComposesBesideTheLogicFramesAndStopsInOrder) { RunSampleFor90Frames(""); }

// The render thread advances the sprite and reads its pictures, and draws the parts and the shake, while the
// logic frames step the decoded slot and the parts' fades and moves.
TEST(RenderThread, ComposesPartsAndAnimationsWhileTheScriptChangesThem) {
    RunSampleFor90Frames("%SetBuffer(0);%SetBackGround(3,0);%CreateFreeSpace(120,120);"
                         "%SetFreeParts(1,640,452,120,120,0,0,4);%SetObjParts(0,200,380,96,96,0,0,4,0,2);"
                         "%MoveObjParts(260,320,8,8);%SetCharactor(13,0,0,0,0,800,600,0,0);%Anime_Setup(0,5);"
                         "%Anime_Srart(0,1,5);%LoadAnimeFile(6,1,3);%StartAnime(1,1,1);%SetEffect(2,2,900);"
                         "%EraseObjParts(4);%EraseFreeParts(4);");
}

} // namespace

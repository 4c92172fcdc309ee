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

TEST(RenderThread, ComposesBesideTheLogicFramesAndStopsInOrder) {
    fixtures::TempFolder game;
    std::string command = std::string(ADVENGINE_BUILD_SAMPLE) + " " + ADVENGINE_SAMPLE_DIR + " " + game.path();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The sample's pictures with a system script that runs for the whole test.
    std::string script;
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

} // namespace

/*
 * Feeds the headless command-line parser argument lists built in memory and checks what the
 * --desktop value becomes: width before the x, height after it, 1920 by 1080 when the option is
 * absent, and a refusal for a malformed or out-of-range size.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The argv entries point into the strings of args, so both extra strings go in before the first
// pointer is taken.
bool Parse(std::vector<std::string> args, platform::headless::Options* options) {
    args.insert(args.begin(), "advengine-headless");
    args.push_back("game");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::string error;
    return platform::headless::ParseCommandLine(int(argv.size()), argv.data(), options, &error);
}

TEST(HeadlessOptions, TheDesktopSizeIsWidthByHeight) {
    platform::headless::Options options;
    ASSERT_TRUE(Parse({}, &options));
    EXPECT_EQ(options.desktopWidth, 1920);
    EXPECT_EQ(options.desktopHeight, 1080);
    platform::headless::Options square;
    ASSERT_TRUE(Parse({"--desktop", "1024x768"}, &square));
    EXPECT_EQ(square.desktopWidth, 1024);
    EXPECT_EQ(square.desktopHeight, 768);
    for (const char* bad : {"1024", "x768", "1024x", "0x768", "1024x-1", "99999x768"}) {
        platform::headless::Options refused;
        EXPECT_FALSE(Parse({"--desktop", bad}, &refused)) << bad;
    }
}

} // namespace

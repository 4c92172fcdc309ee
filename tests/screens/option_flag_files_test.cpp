// The option and flag files on disk: every field, the keys from the title, short and long files, unreadable files
// and failed writes.
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "lib/system_files_writer.h"
#include "media/volumes.h"
#include "platform/files.h"
#include "platform/posix/posix.h"
#include "scene/window_color.h"
#include "screens/option_flag_files.h"
#include "script/flags.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Title bytes 0-3 are the keys; byte 3 is 200, so the key of unlock group 127 wraps to 71.
const std::string kTitle = "Ab\x93\xc8 title";
// 'A' is 0x41 and 'B' is 0x42, so the two titles differ by 3 in byte 0 and agree in bytes 1 to 3.
const std::string kOtherTitle = "Bb\x93\xc8 title";

// The buffer is cleared first so that nothing of a longer earlier title stays behind. The copy
// stops one byte short of the end, which keeps a closing zero however long the title is.
void UseTitle(const std::string& title) {
    std::memset(g_GameTitle, 0, sizeof g_GameTitle);
    std::memcpy(g_GameTitle, title.data(), std::min(title.size(), sizeof g_GameTitle - 1));
}

// Every field away from its default, the voices channel by channel.
OptionFileFields Unusual() {
    OptionFileFields f;
    f.bgmLevel = 7;
    f.seLevel = 15;
    // Levels run from 11 to 20 for channels 0 to 20 and from 1 to 8 for channels 21 to 28, so the
    // clamp at 20 changes none of them on the way back. Even channels are off: channel 12 gets
    // level 13 and switch 0.
    for (int c = 0; c < 29; ++c) {
        f.voiceLevel[c] = uint8_t(c <= 20 ? 11 + c % 10 : c - 20);
        f.voiceOn[c] = uint8_t(c % 2);
    }
    f.bgmOn = 0;
    f.seOn = 0;
    f.autoSpeed = 3;
    f.fontFlag = 0;
    f.textSpeed = 200;
    f.fontShadow = 0;
    f.fullScreen = 1;
    f.wideFullScreen = 1;
    f.effectsOff = 1;
    f.skipReadOnly = 1;
    f.autoWaitVoice = 0;
    f.movieLoop = 0;
    f.movieMenu = 1;
    f.windowMode = 0;
    f.quickSave = 1;
    const uint8_t color[4] = {16, 24, 48, 200};
    std::copy(color, color + 4, f.windowColor);
    return f;
}

// Fills the whole flag file: 512 * 1024 read flags take 65536 bytes and 3 * 1024 unlock flags take
// 384, which makes 65920.
FlagFileFields AllFlags() {
    FlagFileFields all;
    for (uint32_t i = 0; i < 512 * 1024; ++i) all.readFlags.push_back(i);
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t i = 0; i < 1024; ++i) all.unlockFlags.push_back({row, i});
    return all;
}

// Counts entries that are exactly 1. A flag loaded as some other nonzero value is not counted, so
// it fails the exact totals.
size_t SetCount(const uint8_t* flags, size_t count) { return size_t(std::count(flags, flags + count, uint8_t(1))); }

// Starts each test under kTitle with zeroed globals and an empty data folder. Put and Get work on
// that folder, and the load and save under test reach it as "data/". Tests with several cases call
// ResetState again between them, since the settings and flags are globals.
class SystemFilesTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        UseTitle(kTitle);
        ResetState();
    }
    void TearDown() override {
        // The forced failure is a setting of the platform layer and would outlast the test that
        // made it.
        platform::posix::FailOpeningForTest("");
        fixtures::InTempFolder::TearDown();
    }
    // A fresh process: everything zero; a load in the empty folder forgets what earlier loads found.
    void ResetState() {
        g_SoundSettings = SoundSettings{};
        for (uint8_t* option :
             {&g_FullScreen, &g_WideFullScreen, &g_FontFlag, &g_EffectsOff, &g_SkipReadOnly, &g_AutoWaitVoice,
              &g_WindowModeFlag, &g_FontShadow, &g_MovieMenu, &g_MovieLoopFlag, &g_QuickSaveExists})
            *option = 0;
        g_TextSpeed = g_AutoSpeed = 0;
        RestoreWindowColor(0, 0, 0, 0);
        // A load sets flags but does not clear them, so flags left by an earlier case would spoil
        // the counts of the next one.
        ApplyFlagDefaults();
        // The folder is emptied before the load below; otherwise that load would take in the
        // previous case's files.
        std::filesystem::remove_all(folder_.File("data"));
        std::filesystem::create_directories(folder_.File("data"));
        LoadSystemFiles();
    }
    void Put(const std::string& name, const Bytes& bytes) { folder_.Write("data/" + name, bytes); }
    // A failed read is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The caller goes on with whatever bytes there are.
    Bytes Get(const std::string& name) {
        Bytes bytes;
        EXPECT_TRUE(ReadFileBytes(folder_.File("data/" + name), &bytes)) << name;
        return bytes;
    }
};

TEST_F(SystemFilesTest, EveryOptionFieldRoundTripsUnderOneTitle) {
    const OptionFileFields f = Unusual();
    // The globals are zero at this point, so the nonzero values checked below can only have come
    // from this file.
    const Bytes file = BuildOptionFile(f, kTitle);
    ASSERT_EQ(file.size(), 79u);
    Put("System.odn", file);
    Put("Flag.odn", BuildFlagFile({}, kTitle));
    const SystemFilesResult loaded = LoadSystemFiles();
    EXPECT_TRUE(loaded.options);
    EXPECT_TRUE(loaded.flags);

    const SoundSettings& s = g_SoundSettings;
    EXPECT_EQ(s.bgmLevel, 7);
    EXPECT_EQ(s.seLevel, 15);
    EXPECT_EQ(s.bgmOn, 0);
    EXPECT_EQ(s.seOn, 0);
    for (int c = 0; c < 29; ++c) {
        EXPECT_EQ(s.voiceLevel[c], f.voiceLevel[c]) << c;
        EXPECT_EQ(s.voiceOn[c], f.voiceOn[c]) << c;
    }
    EXPECT_EQ(g_AutoSpeed, 3);
    EXPECT_EQ(g_FontFlag, 0);
    EXPECT_EQ(g_TextSpeed, 200);
    EXPECT_EQ(g_FontShadow, 0);
    EXPECT_EQ(g_FullScreen, 1);
    EXPECT_EQ(g_WideFullScreen, 1);
    EXPECT_EQ(g_EffectsOff, 1);
    EXPECT_EQ(g_SkipReadOnly, 1);
    EXPECT_EQ(g_AutoWaitVoice, 0);
    EXPECT_EQ(g_MovieLoopFlag, 0);
    EXPECT_EQ(g_MovieMenu, 1);
    EXPECT_EQ(g_WindowModeFlag, 0);
    EXPECT_EQ(g_QuickSaveExists, 1);
    EXPECT_EQ(GetWindowColorR(), 16);
    EXPECT_EQ(GetWindowColorG(), 24);
    EXPECT_EQ(GetWindowColorB(), 48);
    EXPECT_EQ(GetWindowColorA(), 200);
    EXPECT_EQ(g_SavedWindowColor.alpha, 200) << "the file's colour is the saved one too";

    // Saving rebuilds the file from the globals alone. Equal bytes therefore also cover the
    // encoding, which comparing single fields does not.
    ASSERT_TRUE(SaveSystemFiles());
    EXPECT_EQ(Get("System.odn"), file) << "written back byte for byte";
}

TEST_F(SystemFilesTest, AnotherTitleReadsOtherLevelsAndEverySwitchOn) {
    Put("System.odn", BuildOptionFile(Unusual(), kTitle));
    UseTitle(kOtherTitle);
    LoadSystemFiles();
    // Title byte 0 differs by 3: each level is off by that XOR; no switch byte equals the other key.
    EXPECT_EQ(g_SoundSettings.bgmLevel, 7 ^ 3);
    // 7 ^ 3 is 4 and 15 ^ 3 is 12. Both stay below the clamp at 20, so the XOR shows through
    // unchanged.
    EXPECT_EQ(g_SoundSettings.seLevel, 15 ^ 3);
    EXPECT_EQ(g_SoundSettings.bgmOn, 1);
    EXPECT_EQ(g_SoundSettings.voiceOn[0], 1);
    EXPECT_EQ(g_AutoSpeed, 3) << "title byte 1 is the same";
}

TEST_F(SystemFilesTest, ASwitchIsOffOnlyAtItsKeyAndAPlainFlagOnlyAtZero) {
    const uint8_t k0 = uint8_t(kTitle[0]), k1 = uint8_t(kTitle[1]);
    // Each case plants one raw byte at a file offset and names the global it must end up in. The
    // pointers stay good across ResetState, which assigns to the globals in place. The last case
    // shows that the quick-save byte is taken over as it is, 9 staying 9, and not reduced to 0 or
    // 1.
    struct Case {
        size_t offset;
        uint8_t byte;
        const uint8_t* option;
        uint8_t expected;
    } cases[] = {
        {31, k0, &g_SoundSettings.bgmOn, 0},
        {31, uint8_t(k0 ^ 1), &g_SoundSettings.bgmOn, 1},
        {31, uint8_t(k0 ^ 0x80), &g_SoundSettings.bgmOn, 1},
        {65, k1, &g_FontShadow, 0},
        {65, uint8_t(k1 ^ 6), &g_FontShadow, 1},
        {71, 0, &g_MovieLoopFlag, 0},
        {71, 1, &g_MovieLoopFlag, 1},
        {71, 0x40, &g_MovieLoopFlag, 1},
        {74, 9, &g_QuickSaveExists, 9},
    };
    for (const Case& c : cases) {
        // Without a reset a case could pass on the value that the case before it left in the same
        // global.
        ResetState();
        Bytes file = BuildOptionFile(OptionFileFields{}, kTitle);
        file[c.offset] = c.byte;
        Put("System.odn", file);
        LoadSystemFiles();
        EXPECT_EQ(*c.option, c.expected) << "offset " << c.offset << " byte " << int(c.byte);
    }
}

TEST_F(SystemFilesTest, LevelsAreClampedToTwentyOnLoad) {
    OptionFileFields f;
    f.bgmLevel = 30;
    f.seLevel = 20;
    // Channel 28 is the last voice and 255 the largest byte, so the clamp has to reach the end of
    // the table and treat the level as unsigned.
    f.voiceLevel[28] = 255;
    Put("System.odn", BuildOptionFile(f, kTitle));
    LoadSystemFiles();
    EXPECT_EQ(g_SoundSettings.bgmLevel, 20);
    EXPECT_EQ(g_SoundSettings.seLevel, 20);
    EXPECT_EQ(g_SoundSettings.voiceLevel[28], 20);
}

TEST_F(SystemFilesTest, ShortAndLongOptionFiles) {
    const Bytes full = BuildOptionFile(Unusual(), kTitle);
    // The state before the load: zero, with a colour of its own.
    OptionFileFields prior;
    const uint8_t priorColor[4] = {1, 2, 3, 4};
    std::copy(priorColor, priorColor + 4, prior.windowColor);
    const Bytes before = BuildOptionFile(prior, kTitle);
    // The sizes sit on both sides of the two limits: 67 bytes is the least that is accepted, and
    // 79 is the full length. Byte 100 lies in a tail that must be ignored.
    for (size_t size : {0u, 40u, 66u, 67u, 70u, 78u, 79u, 100u}) {
        ResetState();
        // ResetState leaves the colour at zero. This one makes a colour byte that was kept differ
        // from one that was never set.
        RestoreWindowColor(1, 2, 3, 4);
        // Takes at most the 79 real bytes, then pads with 0xEE. Only size 100 gets padding, 21
        // bytes of it, and none may turn up in the saved file.
        Bytes file(full.begin(), full.begin() + long(std::min<size_t>(size, 79)));
        file.resize(size, 0xEE);
        Put("System.odn", file);
        const SystemFilesResult loaded = LoadSystemFiles();
        EXPECT_EQ(loaded.options, size >= 67) << size;
        if (!loaded.options) ApplyOptionDefaults(); // as start-up does
        ASSERT_TRUE(SaveSystemFiles());
        const Bytes written = Get("System.odn");
        ASSERT_EQ(written.size(), 79u) << size;
        for (size_t i = 0; i < 79; ++i) {
            // Voices 21-28 and the colour keep what a file gave even when it is refused; the rest only when taken.
            const bool keptAnyway = (i >= 23 && i <= 30) || (i >= 54 && i <= 61) || i >= 75;
            // At size 40 the file is refused, yet offsets 23 to 30 come from it; at size 66
            // offsets 54 to 61 do too. The defaults applied after a refusal must therefore leave
            // these voices alone. At size 78 the file is taken, but offset 78, the last colour
            // byte, keeps the earlier colour.
            const bool fromFile = i < size && (size >= 67 || keptAnyway);
            EXPECT_EQ(written[i], fromFile ? full[i] : before[i]) << "size " << size << " offset " << i;
        }
    }
}

TEST_F(SystemFilesTest, FlagBitsAndTheirKeys) {
    Bytes file = BuildFlagFile({}, kTitle);
    // Flag 8i + j is bit j of byte i, under title byte 0; unlock group 127 is keyed with (200 + 127) mod 256 = 71.
    file[5] = uint8_t((1 << 3) ^ kTitle[0]);
    // Each group of eight unlock flags takes three bytes, one per row. Group 127, row 2, bit 7 is
    // column 127 * 8 + 7 = 1023, in the last byte of the file, 65919.
    file[65536 + 127 * 3 + 2] = uint8_t(0x80 ^ 71);
    Put("Flag.odn", file);
    EXPECT_TRUE(LoadSystemFiles().flags);
    EXPECT_EQ(g_ReadFlags[43], 1);
    EXPECT_EQ(SetCount(g_ReadFlags, sizeof g_ReadFlags), 1u);
    EXPECT_EQ(g_UnlockFlags[2][1023], 1);
    EXPECT_EQ(SetCount(&g_UnlockFlags[0][0], sizeof g_UnlockFlags), 1u);

    // The writer's file of a few flags in every corner reads back as exactly those.
    ResetState();
    FlagFileFields some;
    // The last read flag is bit 7 of byte 65535. Unlock flag {1, 17} is bit 1 of group 2 in row 1,
    // at byte 65536 + 2 * 3 + 1 = 65543, under key 202.
    some.readFlags = {0, 43, 512 * 1024 - 1};
    some.unlockFlags = {{0, 0}, {1, 17}, {2, 1023}};
    const Bytes written = BuildFlagFile(some, kTitle);
    Put("Flag.odn", written);
    LoadSystemFiles();
    // The sum proves that the three flags are set, and the count that no others are.
    EXPECT_EQ(g_ReadFlags[0] + g_ReadFlags[43] + g_ReadFlags[512 * 1024 - 1], 3);
    EXPECT_EQ(SetCount(g_ReadFlags, sizeof g_ReadFlags), 3u);
    EXPECT_EQ(g_UnlockFlags[0][0] + g_UnlockFlags[1][17] + g_UnlockFlags[2][1023], 3);
    EXPECT_EQ(SetCount(&g_UnlockFlags[0][0], sizeof g_UnlockFlags), 3u);
    ASSERT_TRUE(SaveSystemFiles());
    EXPECT_EQ(Get("Flag.odn"), written);
}

// The file holds no flags, so a load that assigned its bits instead of adding them would wipe the
// two set by hand.
TEST_F(SystemFilesTest, LoadingNeverClearsAFlag) {
    g_ReadFlags[7] = 1;
    g_UnlockFlags[1][9] = 1;
    Put("Flag.odn", BuildFlagFile({}, kTitle));
    EXPECT_TRUE(LoadSystemFiles().flags);
    EXPECT_EQ(g_ReadFlags[7], 1);
    EXPECT_EQ(g_UnlockFlags[1][9], 1);
}

TEST_F(SystemFilesTest, ShortAndLongFlagFiles) {
    const Bytes full = BuildFlagFile(AllFlags(), kTitle), empty = BuildFlagFile({}, kTitle);
    // Unlike the option file, a flag file is accepted at any of these lengths, even empty, and
    // gives as many flags as it has bytes for: 100 bytes give 800 read flags.
    for (size_t size : {0u, 100u, 65919u, 65920u, 70000u}) {
        ResetState();
        Bytes file(full.begin(), full.begin() + long(std::min<size_t>(size, 65920)));
        file.resize(size, 0xFF);
        Put("Flag.odn", file);
        EXPECT_TRUE(LoadSystemFiles().flags) << size;
        size_t unlockBytes = 0;
        // Counts the unlock bytes that the file still holds. Size 65919 has 383 of them, giving
        // 3064 flags; the eight in the missing byte stay clear.
        for (size_t at = 65536; at < 65920; ++at) unlockBytes += at < size ? 1 : 0;
        EXPECT_EQ(SetCount(g_ReadFlags, sizeof g_ReadFlags), std::min<size_t>(size, 65536) * 8) << size;
        EXPECT_EQ(SetCount(&g_UnlockFlags[0][0], sizeof g_UnlockFlags), unlockBytes * 8) << size;
        ASSERT_TRUE(SaveSystemFiles());
        const Bytes written = Get("Flag.odn");
        ASSERT_EQ(written.size(), 65920u) << size;
        // Bytes past the end of a short file are compared with an empty flag file and not with
        // zero, because a byte without flags is stored as its key.
        for (size_t i = 0; i < 65920; ++i)
            if (written[i] != (i < size ? full[i] : empty[i])) {
                ADD_FAILURE() << "size " << size << " offset " << i;
                // One report per size is enough; a shifted file would otherwise give thousands.
                break;
            }
    }
}

TEST_F(SystemFilesTest, MissingFilesAreMadeAndReadApart) {
    // A missing file counts as not loaded but does not block the save, unlike one that exists and
    // cannot be opened.
    EXPECT_FALSE(LoadSystemFiles().options);
    ASSERT_TRUE(SaveSystemFiles());
    EXPECT_EQ(Get("System.odn").size(), 79u);
    EXPECT_EQ(Get("Flag.odn").size(), 65920u);

    // Without the option file the flag file still counts.
    ResetState();
    FlagFileFields one;
    one.unlockFlags = {{2, 5}};
    Put("Flag.odn", BuildFlagFile(one, kTitle));
    const SystemFilesResult loaded = LoadSystemFiles();
    EXPECT_FALSE(loaded.options);
    EXPECT_TRUE(loaded.flags);
    EXPECT_EQ(g_UnlockFlags[2][5], 1);
}

TEST_F(SystemFilesTest, AFileThatCannotBeReadIsLeftAsItWas) {
    for (const char* name : {"System.odn", "Flag.odn"}) {
        ResetState();
        const Bytes options = BuildOptionFile(Unusual(), kTitle), flags = BuildFlagFile({}, kTitle);
        Put("System.odn", options);
        Put("Flag.odn", flags);
        // Only the opening of this one file fails; the other must load as usual.
        platform::posix::FailOpeningForTest(std::string("data/") + name);
        const SystemFilesResult loaded = LoadSystemFiles();
        const bool optionsUnreadable = std::string(name) == "System.odn";
        EXPECT_EQ(loaded.options, !optionsUnreadable) << name;
        EXPECT_EQ(loaded.flags, optionsUnreadable) << name;
        // Opening works again before the save, so the refusal to overwrite must come from what the
        // load remembered. Get also has to open both files below.
        platform::posix::FailOpeningForTest("");
        // What play changes reaches the other file only.
        g_SoundSettings.bgmLevel = 3;
        g_ReadFlags[0] = 1;
        EXPECT_FALSE(SaveSystemFiles()) << name;
        EXPECT_EQ(Get("System.odn") == options, optionsUnreadable) << name;
        EXPECT_EQ(Get("Flag.odn") == flags, !optionsUnreadable) << name;
    }
}

TEST_F(SystemFilesTest, AFailedWriteKeepsTheOldFileAndStillWritesTheOther) {
    const Bytes options = BuildOptionFile(Unusual(), kTitle);
    Put("System.odn", options);
    LoadSystemFiles();
    // The replacement's temporary name is taken by a folder, so that write cannot land.
    std::filesystem::create_directory(folder_.File("data/System.odn.tmp"));
    // The file holds level 7, so a write that went through after all would show as a difference.
    g_SoundSettings.bgmLevel = 3;
    g_UnlockFlags[0][4] = 1;
    EXPECT_FALSE(SaveSystemFiles());
    EXPECT_EQ(Get("System.odn"), options);
    FlagFileFields one;
    one.unlockFlags = {{0, 4}};
    // No flag file existed before, so this one was made by the same save that failed on the
    // options.
    EXPECT_EQ(Get("Flag.odn"), BuildFlagFile(one, kTitle));
}

} // namespace

// The two resets over a state with every field set: what each clears and what each keeps.
#include "common/backlog.h"
#include "common/state.h"
#include "scene/effects.h"
#include "screens/game_reset.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool AllBytes(const void* address, size_t size, uint8_t value) {
    const uint8_t* p = static_cast<const uint8_t*>(address);
    for (size_t i = 0; i < size; ++i)
        if (p[i] != value) return false;
    return true;
}

void FillEverything() {
    const ResetTarget* targets = nullptr;
    size_t count = GetResetTargets(&targets);
    for (size_t i = 0; i < count; ++i) std::memset(targets[i].address, 0xA5, targets[i].size);
    std::memset(g_Effects, 0xA5, sizeof g_Effects);
    std::memset(g_ReadFlags, 0xA5, 64);
    std::memset(g_UnlockFlags, 0xA5, sizeof g_UnlockFlags);
    std::memset(g_LongCounters, 0xA5, sizeof g_LongCounters);
    g_GameMode = 3;
    g_ScriptRunnable = 0;
    g_AutoActive = 1;
    g_SkipActive = 1;
    g_ClickWait = 2;
    g_ScriptCursor = ScriptCursor{kAdvText, 1234};
}

// The state both resets leave: mode 7, gate open, no page wait; and what neither touches.
void ExpectCommonOutcome() {
    EXPECT_EQ(g_GameMode, kModeAfterReset);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_TRUE(AllBytes(g_ReadFlags, 64, 0xA5));
    EXPECT_TRUE(AllBytes(g_UnlockFlags, sizeof g_UnlockFlags, 0xA5));
    EXPECT_TRUE(AllBytes(g_LongCounters, sizeof g_LongCounters, 0xA5));
    EXPECT_EQ(g_ScriptCursor.offset, 1234u);
    // Other effect records keep their layer state, and a cleared record keeps its other fields.
    EXPECT_TRUE(AllBytes(&g_Effects[1], sizeof(EffectRecord), 0xA5));
    EXPECT_TRUE(AllBytes(&g_Effects[17].level, sizeof(int32_t), 0xA5));
    EXPECT_EQ(g_Effects[17].kind, 0);
}

TEST(GameReset, TheFullResetClearsEveryTarget) {
    FillEverything();
    ResetGameState();
    ExpectCommonOutcome();
    const ResetTarget* targets = nullptr;
    size_t count = GetResetTargets(&targets);
    for (size_t i = 0; i < count; ++i) EXPECT_TRUE(AllBytes(targets[i].address, targets[i].size, 0)) << targets[i].name;
    EXPECT_EQ(g_AutoActive, 0);
    EXPECT_EQ(g_SkipActive, 0);
    EXPECT_EQ(g_Effects[26].kind, 0);
    EXPECT_EQ(g_Effects[28].level, int32_t(0xA5A5A5A5));
}

TEST(GameReset, TheSceneResetKeepsFlagsModesHistoryAndNotices) {
    FillEverything();
    ResetSceneState();
    ExpectCommonOutcome();
    const ResetTarget* targets = nullptr;
    size_t count = GetResetTargets(&targets);
    for (size_t i = 0; i < count; ++i) {
        const ResetTarget& t = targets[i];
        bool cleared = (t.clearedBy & kClearedBySceneReset) != 0;
        // The history stays except the two voice fields of the current message.
        if (t.address == static_cast<void*>(g_Backlog)) continue;
        EXPECT_TRUE(AllBytes(t.address, t.size, cleared ? 0 : 0xA5)) << t.name;
    }
    EXPECT_EQ(g_Backlog[0].voiceNumber, 0);
    EXPECT_EQ(g_Backlog[0].voiceCharacter, 0);
    EXPECT_EQ(g_Backlog[0].nameWindow, int32_t(0xA5A5A5A5));
    EXPECT_TRUE(AllBytes(&g_Backlog[1], sizeof(BacklogRecord), 0xA5));
    EXPECT_EQ(g_AutoActive, 1);
    EXPECT_EQ(g_SkipActive, 1);
    EXPECT_EQ(g_Flags[0], 0xA5);
    EXPECT_EQ(g_Effects[26].kind, int32_t(0xA5A5A5A5));
}

} // namespace

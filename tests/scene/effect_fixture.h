// A clean scene for the effect tests: layers allocated, every record and flag cleared, the clock at a known time.
#pragma once
#include "app/frame_update.h"
#include "commands/cmd_background.h"
#include "commands/cmd_menu.h"
#include "commands/cmd_window.h"
#include "common/backlog.h"
#include "common/state.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "scene/text_layout.h"
#include "scene/transitions.h"
#include "scene/window_state.h"
#include "screens/menu_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace effect_test {

// Any time will do; this one is far from the clock's start and from its wrap.
constexpr uint32_t kT0 = 0x20000000u;

// The progress rule written out independently: both factors rounded to single precision, their exact product
// (which a double holds) rounded to single precision once, then truncated.
inline int64_t ReferenceProgress(uint32_t ms, int32_t rate) {
    const float factor = float(double(rate) / 10000.0);
    const double exact = double(float(ms)) * double(factor);
    return int64_t(std::trunc(double(float(exact))));
}

// Every record, table and switch the effect engine reads, cleared; the clock at kT0.
inline void ResetScene() {
    std::memset(g_Effects, 0, sizeof g_Effects);
    std::memset(g_WaitMarks, 0, sizeof g_WaitMarks);
    std::memset(g_TextGridCopy, 0, sizeof g_TextGridCopy);
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    std::memset(g_PictureMotions, 0, sizeof g_PictureMotions);
    for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
    g_MaskFade = MaskFadeState{};
    g_CharEffectParams = CharEffectParams{};
    g_WindowPictureRecord = EffectRecord{};
    g_SavedWindowGeometry = EffectRecord{};
    g_ChoiceTimer = ChoiceTimer{};
    g_ActiveEffect = 0;
    g_EffectStartTime = 0;
    g_ScriptRunnable = 1;
    g_GameMode = 0;
    g_PrevGameMode = 0;
    g_ClickWait = 0;
    g_WipeKind = 0;
    platform::headless::SetClock(kT0);
}

// What a starting command does: the record's kind and rate, the clock, the active record, the gate closed.
inline EffectRecord& Start(int32_t index, int32_t kind, int32_t rate, int32_t level = 0) {
    EffectRecord& record = g_Effects[index];
    record.kind = kind;
    record.rate = rate;
    record.level = level;
    g_ActiveEffect = index;
    StartEffectClock();
    g_ScriptRunnable = 0;
    return record;
}

// The virtual clock at ms after kT0.
inline void At(uint32_t ms) { platform::headless::SetClock(kT0 + ms); }

inline void Fill(uint8_t* layer, uint8_t value) { std::memset(layer, value, kFrameBytes); }

inline bool AllBytes(const uint8_t* bytes, size_t size, uint8_t value) {
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != value) return false;
    return true;
}

// Layers allocated for the test and freed after it, on a clean scene.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AllocateLayers());
        ResetScene();
    }
    void TearDown() override { FreeLayers(); }
};

} // namespace effect_test

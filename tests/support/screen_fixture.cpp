/*
 * Prepares and clears the global state that screen code draws on and reads, so each test starts
 * from the same layers, effects, scripts and sounds. Played and AtScript then observe what the
 * code under test did to the sounds and the script cursor. BlitMaskedReference and FillNoise are
 * free functions that let a test compute an expected frame from repeatable input.
 */
#include "support/screen_fixture.h"

#include "common/effect_records.h"
#include "common/state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/headless/headless.h"
#include "platform/sound_device.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/characters.h"

#include <cstring>
#include <string>

namespace fixtures {

namespace {
// Held from SetUp to TearDown; the system sound buffers are created on it and released before it.
platform::SoundDevice* g_Device = nullptr;
} // namespace

void ScreenTest::SetUp() {
    InTempFolder::SetUp();
    platform::headless::ResetBackend();
    DetectCpuFeatures();
    ASSERT_TRUE(AllocateLayers());
    ASSERT_TRUE(AllocCharacterLayers());
    g_RenderWidth = 800;
    g_RenderHeight = 600;
    std::memset(g_Effects, 0, sizeof g_Effects);
    g_ActiveEffect = 0;
    std::vector<std::string> scripts;
    // Each script has its own name, "%Script0();" to "%Script11();", and its own place in the
    // index, so AtScript can tell the numbers apart.
    for (int i = 0; i < 12; ++i) scripts.push_back("%Script" + std::to_string(i) + "();");
    LoadScriptText(kSysText, IndexedText(scripts));
    g_Device = platform::CreateSoundDevice();
    for (int i = 0; i < kSystemSoundCount; ++i) g_SystemSounds[i] = platform::CreateSoundBuffer(g_Device, 1, 4410);
    g_SoundSettings.seOn = 1;
}

void ScreenTest::TearDown() {
    for (int i = 0; i < kSystemSoundCount; ++i) {
        platform::ReleaseSoundBuffer(g_SystemSounds[i]);
        g_SystemSounds[i] = nullptr;
    }
    platform::ReleaseSoundDevice(g_Device);
    g_Device = nullptr;
    FreeCharacterLayers();
    FreeLayers();
    // These globals outlive the fixture object; resetting them keeps one test's mode, click wait
    // or effects from reaching the next.
    g_GameMode = 0;
    g_ClickWait = 0;
    g_ActiveEffect = 0;
    std::memset(g_Effects, 0, sizeof g_Effects);
    InTempFolder::TearDown();
}

bool ScreenTest::Played(int which) {
    const bool playing = platform::IsSoundBufferPlaying(g_SystemSounds[which]);
    // Stopping the sound after looking makes the next call report only a later start.
    platform::StopSoundBuffer(g_SystemSounds[which]);
    return playing;
}

bool ScreenTest::AtScript(int32_t n) {
    // JumpToScript moves the real cursor, so the position is saved, compared with the jump's
    // result and put back; asking changes nothing.
    const ScriptCursor at = g_ScriptCursor;
    JumpToScript(n);
    const bool same = g_ScriptCursor.offset == at.offset && g_ScriptCursor.text == at.text;
    g_ScriptCursor = at;
    return same;
}

void BlitMaskedReference(std::vector<uint8_t>& frame, const uint8_t* colour, const uint8_t* mask, int32_t x, int32_t y,
                         int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sourceWidth, int32_t sourceHeight,
                         bool maskPerPixel) {
    for (int32_t k = 0; k < h; ++k)
        for (int32_t i = 0; i < w * 3; ++i) {
            uint8_t& d = frame[PixelAt(x, y + k) + size_t(i)];
            const size_t s = PixelAt(sx, sy + k, sourceWidth, sourceHeight) + size_t(i);
            // Two blends: the inner mixes colour into the frame by the mask, the outer applies
            // that result at 255. Neither reaches full weight: for d = 0, colour 200 and mask 255,
            // the inner gives 51000 >> 8 = 199 and the outer 50745 >> 8 = 198. With maskPerPixel,
            // s / 3 gives the three colour bytes of a pixel the same mask byte.
            d = BlendStep(d, BlendStep(d, colour[s], mask[maskPerPixel ? s / 3 : s]), 255);
        }
}

void FillNoise(uint8_t* bytes, size_t count, uint32_t seed) {
    // Each byte depends only on its index and the seed, so a test can produce the same layer
    // again.
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t((i * 2654435761u + seed) >> 13);
}

} // namespace fixtures

// The overlays that run beside the active effect: the background slideshow, captions, the countdown beep, the
// chart and custom-menu fades and the staged character changes.
#pragma once
#include <cstdint>

// Kind bits of the slideshow record (30).
constexpr int32_t kSlideshowCrossFade = 0x2;
constexpr int32_t kSlideshowRuleWipe = 0x4;
constexpr int32_t kSlideshowSoftWipe = 0x10;
constexpr int32_t kSlideshowRandomFade = 0x20;
constexpr int32_t kSlideshowUnlockedWipe = 0x100;
constexpr int32_t kSlideshowRandomUnlockedWipe = 0x200;
constexpr int32_t kSlideshowKinds = kSlideshowCrossFade | kSlideshowRuleWipe | kSlideshowRandomFade |
                                    kSlideshowUnlockedWipe | kSlideshowRandomUnlockedWipe;

// The slideshow overlay advances while this is 1.
extern uint8_t g_ScreenOverlayOn;

// Always true.
bool UpdateOverlays();
// One step of the slideshow (record 30), whatever the overlay switch says.
void StepSlideshow();
// The picture the slideshow's last change preloaded is put into `g_CharacterImage0` (once the preload has
// ended). The slideshow does this in the frame after its change; a writer of `g_CharacterImage0` that must not
// be overwritten by it calls this first.
void SettleSlideshowPreload();

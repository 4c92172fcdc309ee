// The option screen's pointer: hover and drag, clicks, Return, Reset and Default.
#pragma once
#include <cstdint>

// 0 none, 1 BGM, 2 sound effects, c + 3 voice c, 250-253 a colour slider.
extern int32_t g_OptionDragTarget;
// The colour slider last clicked (only it can be dragged), -1 none.
extern int32_t g_ColorSliderClicked;

void OptionScreenMouseMove(int32_t x, int32_t y);
void OptionScreenClick(int32_t x, int32_t y);
void OptionScreenReturn(int32_t x, int32_t y);

// The Default button's values (also the start-up defaults) and the Reset button's.
void ApplyOptionDefaultButton();
void ApplyOptionReset();

void RegisterOptionMouseMode();

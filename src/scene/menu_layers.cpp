#include "scene/menu_layers.h"

#include "common/state.h"
#include "scene/choice_state.h"

namespace {

constexpr int kGaugeObject = 4;

bool IsButtonChoiceMode(int32_t mode) {
    return (mode >= 9 && mode <= 11) || mode == 21 || mode == 28 || (mode >= 33 && mode <= 35);
}

} // namespace

// Stub until the menu-layers issue: nothing is drawn, but a timed choice's countdown still runs, since its
// expiry answers the choice.
bool DrawMenuLayers() {
    if (IsButtonChoiceMode(g_GameMode) && g_MenuObjects[kGaugeObject].kind != 0) UpdateChoiceCountdown();
    return true;
}

// Stub until the menu-layers issue: no highlight is drawn.
bool DrawMenuHoverLayers() { return true; }
// Stub until the menu-layers issue: no gauge is drawn.
bool DrawChoiceCountdownGauge() { return true; }
// Stub until the menu-layers issue: no title animation runs.
bool DrawTitleAnimations() { return true; }

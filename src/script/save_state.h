// The save title, the save-menu lock and the fake point: what the save commands set and the saves keep.
#pragma once
#include <cstdint>

extern char g_SaveTitle[48];
extern uint8_t g_SaveMenuLocked;

// A script position saved in place of the real one (scene, command counter, frame).
struct FakePoint {
    int32_t scene;
    int32_t commandCounter;
    int32_t frame;
};
extern FakePoint g_FakePoint;

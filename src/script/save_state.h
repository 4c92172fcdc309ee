// The save title, the save-menu lock and the fake point: what the save commands set and the saves keep.
#pragma once
#include <cstdint>

// The chapter title every save keeps.
extern char g_SaveTitle[48];
extern uint8_t g_SaveMenuLocked;

// While active, saves record this command counter and this JPEG movie frame in place of the current ones.
struct FakePoint {
    int32_t counter;
    int32_t active;
    int32_t frame;
};
extern FakePoint g_FakePoint;

// Words only saves use: the reserved word after the title, and three reserved words of the character layers; a
// load sets them from its file and every save writes them back (0 in a fresh game).
extern int32_t g_SaveReservedWord;
extern int32_t g_SaveReservedWords[3];

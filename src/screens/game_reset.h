// The full and the scene reset of the game state (mode 7, no effect, gate open).
#pragma once
#include <cstddef>
#include <cstdint>

bool ResetGameState();
bool ResetSceneState();

// Every piece of plain state the resets clear, in the order of the full reset, so none can be missed.
constexpr uint8_t kClearedByFullReset = 1;
constexpr uint8_t kClearedBySceneReset = 2;
struct ResetTarget {
    const char* name;
    void* address;
    size_t size;
    uint8_t clearedBy;
};
size_t GetResetTargets(const ResetTarget** targets);

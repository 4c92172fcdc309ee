// How the layers below the app reach the disc folder of the start guard: filled by the app at start-up.
#pragma once

struct StartGuardTable {
    // Opens the disc's folder `folder` (Shift-JIS) in the shell; false when no drive holds the disc.
    bool (*openExploreOnDisc)(const char* folder) = nullptr;
};
extern StartGuardTable g_StartGuardTable;

// The table's entry, or false while it is empty.
inline bool OpenExploreOnDiscThroughTable(const char* folder) {
    return g_StartGuardTable.openExploreOnDisc != nullptr && g_StartGuardTable.openExploreOnDisc(folder);
}

// Menu scripts and the menu tables they fill: items, objects, roll and link animations.
#pragma once
#include <cstdint>

struct MenuItemRecord {
    int32_t x, y, width, height;
    int32_t extraX, extraY;
    int32_t srcX, srcY;
    int32_t kind;
    int32_t target;
    int32_t conditionIndex;
    int32_t conditionValue;
};
static_assert(sizeof(MenuItemRecord) == 48);

struct PartRecord {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t spare0, spare1;
    int32_t kind;
    int32_t value;
    int32_t spare2;
    int32_t secondValue;
};
static_assert(sizeof(PartRecord) == 48);

struct RollRecord {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t spare0, spare1;
    int32_t kind;
    int32_t cellsPerRow;
    int32_t item;
    int32_t cellCount;
};

struct LinkRecord {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t spare0, spare1;
    int32_t kind;
    int32_t total;
    int32_t linkTarget;
    int32_t count;
};

constexpr int kMenuItemCount = 48;
constexpr int kRollRecordCount = 32;
extern MenuItemRecord g_MenuItems[kMenuItemCount];
extern PartRecord g_MenuObjects[kMenuItemCount];
extern RollRecord g_RollRecords[kRollRecordCount];
extern LinkRecord g_LinkRecords[kRollRecordCount];

// Runs menu-script entry `entry` of data06.odn into the tables (animation statements into `slot`); false when the
// archive is missing.
bool RunMenuScript(int32_t entry, int32_t slot);

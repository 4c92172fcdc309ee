// The records a save keeps whole, as the menus, the scene, the sound and the movies hold them in memory.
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

constexpr int kMenuItemCount = 48;
constexpr int kMenuObjectCount = 48;

// The viewer's button list.
struct ButtonEntry {
    int32_t picture;
    uint8_t cleared;
};
static_assert(sizeof(ButtonEntry) == 8);
constexpr int kButtonCount = 8;

struct AnimationSlotFrame {
    int32_t geometry[6];
    int32_t duration;
    int32_t imageReference; // a buffer of the program that saved it; never a pointer here
    int32_t imageNumber;
};

struct AnimationSlot {
    int32_t currentFrame;
    int32_t lastChange;
    int32_t scriptEntry;
    int32_t state;
    int32_t pause;
    int32_t lastFrame;
    AnimationSlotFrame frames[32];
};
static_assert(sizeof(AnimationSlot) == 1176);

constexpr int kAnimationSlotCount = 5;
constexpr int kAnimationSlotFrames = 32;

struct WindowButton {
    int32_t x, y, width, height;
    int32_t srcX, srcY;
    int32_t hoverSrcX, hoverSrcY;
    int32_t enabled;
    int32_t cell;
    int32_t open;
    int32_t countOrState;
};
static_assert(sizeof(WindowButton) == 48);

// The text origin a script chose.
struct FontPosition {
    uint8_t set;
    int32_t x;
    int32_t y;
};

// The free part: its place in the free-space picture, alpha, picture, flags (0 hidden, 1 shown, 2 fading in,
// 4 fading out) and fade rate; width and height are also the length and number of the picture's rows.
struct FreePartsRecord {
    int32_t x;
    int32_t y;
    int32_t srcX;
    int32_t srcY;
    int32_t width;
    int32_t height;
    int32_t alpha;
    int32_t picture;
    int32_t flags;
    int32_t fadeRate;
};
static_assert(sizeof(FreePartsRecord) == 40);

// The list of SetRandSE. Nothing ever sets its enable flag, so it never plays by itself.
struct RandomSeList {
    int32_t ids[10];
    int32_t interval;
    int32_t count;
    int32_t tick;
    int32_t enable;
};
static_assert(sizeof(RandomSeList) == 56);

struct JpegBackgroundState {
    uint8_t kind;
    uint8_t listSize[2];
    uint8_t loopsPerMovie[2];
    uint8_t reserved0[5];
    uint8_t movies[10][2];
    uint8_t reserved1[18];
    char fileName[48];
    int32_t openMovie;
};
static_assert(sizeof(JpegBackgroundState) == 100);
constexpr int kJpegListSize = 10;

struct TempMovieState {
    uint8_t active;
    int32_t scene;
    int32_t commandCounter;
    int32_t wrapCount;
    int32_t wrapLimit;
    int32_t passLimit;
    int32_t passes;
    int32_t ticks;
    int32_t ticksPerPass;
    int32_t returnCursor; // a script offset, never taken from a save as a live position
    int32_t returnFrame;
};
static_assert(sizeof(TempMovieState) == 44);

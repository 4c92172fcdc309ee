// The speaker's name plate over the message window: a base plate in the window colour and the speaker's name.
#pragma once
#include <cstddef>
#include <cstdint>

// The name-plate system is on: the compositor draws the plate instead of the name window.
extern uint8_t g_NamePlateOn;
// The name-plate archive the script named.
constexpr size_t kNamePlatePathSize = 279;
extern char g_NamePlatePath[kNamePlatePathSize];

// A plate picture: colour and mask planes of width x height x 3 bytes (the mask's three bytes hold the alpha),
// rows bottom-up like every layer.
struct NamePlateImage {
    uint8_t* colour;
    uint8_t* mask;
};

constexpr int32_t kNamePlateDefaultWidth = 256;
constexpr int32_t kNamePlateDefaultHeight = 32;
constexpr int32_t kNamePlateDefaultY = 435;
// The plates exist from the first SetNameSystem that turns them on; their size is the size of every plane.
extern int32_t g_NamePlateWidth;
extern int32_t g_NamePlateHeight;
extern int32_t g_NamePlateX;
// 0 at drawing time: the name record's y is used.
extern int32_t g_NamePlateY;
extern NamePlateImage g_NamePlateBase; // archive entry 0; its colour is the window colour once one is applied
extern NamePlateImage g_NamePlateName; // the speaker's name picture
// Planes of the plate's size for the full message log, allocated only when that screen exists.
constexpr int32_t kNamePlateLogPlaneCount = 10;
extern uint8_t* g_NamePlateLogPlanes[kNamePlateLogPlaneCount];

// Sets the plates up from the archive at g_NamePlatePath: size, place and the base plate (enable 0: off). A width
// or height of 0 takes the default, a negative one (or a plate larger than the frame) is refused and changes
// nothing; plates set up before are freed.
bool InitNamePlates(int32_t enable, int32_t width, int32_t height, int32_t x, int32_t y);
// Decodes entry `index` of the plate archive into planes of the plate's size. A missing archive asks for the
// missing-file box and the exit; the planes keep what they hold whenever nothing is read.
bool LoadNamePlateImage(int32_t index, uint8_t* colour, uint8_t* mask);
// Loads the name picture `index` of the archive, unless `keep` is set.
bool SetNamePlate(int32_t index, int32_t keep);
// The base plate's colour becomes one colour; its shape stays.
bool FillNamePlateColor(uint8_t blue, uint8_t green, uint8_t red);
// Frees every plate plane that exists.
bool FreeNamePlates();
// The base plate and the speaker's name over the frame, the base at `alpha` and the name at the name record's
// level; the plate's top row is not drawn.
bool DrawNamePlate(uint8_t* frame, int32_t alpha);

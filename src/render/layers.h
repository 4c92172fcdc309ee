// The full-screen layer buffers every compositor and picture reader works on.
#pragma once
#include "archive/image_archive.h"
#include "common/types.h"

#include <cstddef>
#include <cstdint>

// The frame-sized scratch layer is as large as one packed picture with alpha.

constexpr size_t kScratchLayerBytes = kPackedPictureBytes;
// The glyph planes: 880 x 160 pixels of 3 bytes, plus 8.
constexpr size_t kGlyphPlaneBytes = 422408;

extern uint8_t* g_BackgroundLayer;
extern uint8_t* g_PartsImage;
extern uint8_t* g_IncomingLayer;
extern uint8_t* g_PartsMask;
extern uint8_t* g_NameTemplateImage;
extern uint8_t* g_NameTemplateMask;
extern uint8_t* g_ScratchLayer;
extern uint8_t* g_GlyphCanvas;
extern uint8_t* g_MenuPartsImage;
extern uint8_t* g_MenuPartsMask;
extern uint8_t* g_CharacterImage0;
extern uint8_t* g_CharacterMask0;
extern uint8_t* g_CharacterMask1;
extern uint8_t* g_CharacterImage1;
extern uint8_t* g_GlyphMask;
extern uint8_t* g_FrameBuffer;
extern uint8_t* g_RuleImage;
extern uint8_t* g_PromptArtwork;
// The snapshot surface: a layer without the spare bytes (the source of save thumbnails).
extern uint8_t* g_ScreenCopy;

// The renderer's metrics for the 800-wide screen.
extern int32_t g_RenderWidth;
extern int32_t g_RenderHeight;
extern int32_t g_FontHeight;
extern int32_t g_GlyphCellWidth;
extern int32_t g_GlyphCellRows;
extern int32_t g_GlyphRowOffset;

// Allocates every layer of the table in its order, zero-filled; false (with nothing left allocated) when one
// cannot be had.
bool AllocateLayers();
void FreeLayers();

// The prompt's frozen screen with its panel drawn in (a frame of kFrameBytes); nullptr until CreatePromptBuffers.
extern uint8_t* g_PromptScreenCopy;
// Allocates the prompt's screen copy and loads its artwork (entry 29 of the background archive) into
// `g_PromptArtwork`; false when either cannot be had.
bool CreatePromptBuffers();
bool FreePromptBuffers();

// Byte offset of the pixel at column x of row y counted from the top.
constexpr size_t LayerOffset(int32_t x, int32_t y) {
    return (size_t(kFrameHeight - 1 - y) * kFrameWidth + size_t(x)) * 3;
}

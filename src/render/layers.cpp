/*
 * Owns the picture buffers that the renderer shares through global pointers. One table pairs each
 * pointer with its size, and AllocateLayers and FreeLayers both walk it, so the two cannot
 * disagree about what exists. The prompt's screen copy stands outside the table and has its own
 * create and free functions.
 */
#include "render/layers.h"

#include <new>

uint8_t* g_BackgroundLayer;
uint8_t* g_PartsImage;
uint8_t* g_IncomingLayer;
uint8_t* g_PartsMask;
uint8_t* g_NameTemplateImage;
uint8_t* g_NameTemplateMask;
uint8_t* g_ScratchLayer;
uint8_t* g_GlyphCanvas;
uint8_t* g_MenuPartsImage;
uint8_t* g_MenuPartsMask;
uint8_t* g_CharacterImage0;
uint8_t* g_CharacterMask0;
uint8_t* g_CharacterMask1;
uint8_t* g_CharacterImage1;
uint8_t* g_GlyphMask;
uint8_t* g_FrameBuffer;
uint8_t* g_RuleImage;
uint8_t* g_PromptArtwork;
uint8_t* g_ScreenCopy;
int32_t g_RenderWidth;
int32_t g_RenderHeight;
int32_t g_FontHeight;
int32_t g_GlyphCellWidth;
int32_t g_GlyphCellRows;
int32_t g_GlyphRowOffset;

namespace {

struct LayerSlot {
    uint8_t** buffer;
    size_t bytes;
};

// Holds the addresses of the globals, not their values, as the buffers come and go at run time.
// g_PackedPictureBuffer is allocated and freed here too, although it is not defined with the
// others above.
const LayerSlot kLayers[] = {
    {&g_BackgroundLayer, kLayerBytes},     {&g_PartsImage, kLayerBytes},
    {&g_IncomingLayer, kLayerBytes},       {&g_PartsMask, kLayerBytes},
    {&g_NameTemplateImage, kLayerBytes},   {&g_NameTemplateMask, kLayerBytes},
    {&g_ScratchLayer, kScratchLayerBytes}, {&g_GlyphCanvas, kGlyphPlaneBytes},
    {&g_MenuPartsImage, kLayerBytes},      {&g_MenuPartsMask, kLayerBytes},
    {&g_CharacterImage0, kLayerBytes},     {&g_CharacterMask0, kLayerBytes},
    {&g_CharacterMask1, kLayerBytes},      {&g_CharacterImage1, kLayerBytes},
    {&g_GlyphMask, kGlyphPlaneBytes},      {&g_PackedPictureBuffer, kPackedPictureBytes},
    {&g_FrameBuffer, kLayerBytes},         {&g_RuleImage, kLayerBytes},
    {&g_PromptArtwork, kLayerBytes},       {&g_ScreenCopy, kFrameBytes},
};

} // namespace

// Fills only the null slots with zeroed memory, so a repeated call keeps existing pictures. If one
// allocation fails, all layers are freed, including those from earlier calls.
bool AllocateLayers() {
    for (const LayerSlot& slot : kLayers) {
        if (*slot.buffer != nullptr) continue;
        *slot.buffer = new (std::nothrow) uint8_t[slot.bytes]();
        if (*slot.buffer == nullptr) {
            FreeLayers();
            return false;
        }
    }
    return true;
}

// Nulling each pointer makes a second call harmless and lets AllocateLayers start afresh. Copies
// of the old pointers dangle afterwards.
void FreeLayers() {
    for (const LayerSlot& slot : kLayers) {
        delete[] * slot.buffer;
        *slot.buffer = nullptr;
    }
}

uint8_t* g_PromptScreenCopy;

namespace {
constexpr int32_t kPromptArtworkEntry = 29;
} // namespace

// The artwork lives in the layer table; only the screen copy is the prompt's own.
bool CreatePromptBuffers() {
    if (g_PromptScreenCopy == nullptr) g_PromptScreenCopy = new (std::nothrow) uint8_t[kFrameBytes]();
    // Reads into a buffer of the layer table, so AllocateLayers comes first. If the read fails,
    // the screen copy stays allocated for the next try or for FreePromptBuffers.
    const bool artwork = ReadScreenImage(g_PromptArtwork, 0, kPromptArtworkEntry);
    return g_PromptScreenCopy != nullptr && artwork;
}

bool FreePromptBuffers() {
    delete[] g_PromptScreenCopy;
    g_PromptScreenCopy = nullptr;
    return true;
}

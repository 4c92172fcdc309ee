/*
 * Measures the desktop, remembers where top-level windows stand, and shows the frame through GDI.
 * A save fills g_WindowPlacements by enumerating the windows, and a restore enumerates them again
 * and looks each handle up in that table. Presenting copies the frame buffer to g_ScreenCopy,
 * blits from there to the main window and then blacks the frame buffer, so each frame has to be
 * drawn anew.
 */
#include "render/desktop.h"

#include "common/main_window.h"
#include "common/types.h"
#include "platform/present.h"
#include "render/layers.h"

#include <cstring>

int32_t g_DesktopWidth;
int32_t g_DesktopHeight;
uint8_t g_DesktopIsStandardAspect;
WindowPlacementEntry g_WindowPlacements[kWindowPlacementCapacity];
int32_t g_WindowPlacementCount;
GdiWideMode g_GdiWideMode{0, kFrameWidth, kFrameHeight, 0};

namespace {

constexpr int32_t kWindowTextBytes = 500;
constexpr int32_t kPlacementLength = 44;
// Ties the length written into each entry to the real size of the structure.
static_assert(sizeof(platform::WindowPlacement) == kPlacementLength);

// The windowed movie owns the top-left corner of the window while it plays.
constexpr int32_t kMovieCornerWidth = 325;
constexpr int32_t kMovieCornerHeight = 240;

// Records visible, titled windows without an owner, leaving out the shell's desktop window (class
// Progman). Skipped windows return true as well, so that the enumeration goes on to the next one.
bool SaveWindowPlacementProc(platform::WindowHandle window, void*) {
    char title[kWindowTextBytes];
    char className[kWindowTextBytes];
    platform::GetWindowTitle(window, title, kWindowTextBytes);
    platform::GetWindowClassName(window, className, kWindowTextBytes);
    if (!platform::IsWindowVisible(window) || platform::HasOwnerWindow(window) || title[0] == 0 ||
        std::strcmp(className, "Progman") == 0)
        return true;
    // Windows beyond the hundredth get no entry, so a restore leaves them where they are.
    if (g_WindowPlacementCount >= kWindowPlacementCapacity) return true;
    WindowPlacementEntry& entry = g_WindowPlacements[g_WindowPlacementCount];
    entry.window = window;
    entry.placement = platform::WindowPlacement{};
    entry.placement.length = kPlacementLength;
    platform::GetWindowPlacement(window, &entry.placement);
    // Written again so that the stored entry holds the right length whatever the call left in it.
    entry.placement.length = kPlacementLength;
    ++g_WindowPlacementCount;
    return true;
}

// A window without an entry is left as it is, and an entry whose handle no longer turns up goes
// unused.
bool RestoreWindowPlacementProc(platform::WindowHandle window, void*) {
    for (int32_t i = 0; i < g_WindowPlacementCount && i < kWindowPlacementCapacity; ++i)
        if (g_WindowPlacements[i].window == window) {
            platform::SetWindowPlacement(window, g_WindowPlacements[i].placement);
            break;
        }
    return true;
}

// The frame goes through the snapshot surface, as the blits read from there.
bool CopyFrameToSnapshot() {
    // Both buffers come from AllocateLayers. Without them the present functions return false
    // before they blit or clear anything.
    if (g_FrameBuffer == nullptr || g_ScreenCopy == nullptr) return false;
    std::memcpy(g_ScreenCopy, g_FrameBuffer, kFrameBytes);
    return true;
}

void Blit(int32_t x, int32_t y, int32_t w, int32_t h) {
    platform::GdiCopyRect(GetMainWindow(), g_ScreenCopy, kFrameWidth, kFrameHeight, x, y, w, h);
}

} // namespace

// Recomputes the aspect flag each time, so a ForceStandardAspect lasts only until the next call.
// 1280 x 1024 is standard by the second test (256 and 256); 1920 x 1080 fails both (480 and 360,
// 384 and 270).
bool ReadDesktopResolution() {
    const platform::Rect desktop = platform::GetDesktopRect();
    g_DesktopWidth = desktop.right - desktop.left;
    g_DesktopHeight = desktop.bottom - desktop.top;
    // Integer divisions, so a desktop a few pixels off 4:3 (803 x 600) still counts as standard.
    g_DesktopIsStandardAspect =
        g_DesktopWidth / 4 == g_DesktopHeight / 3 || g_DesktopWidth / 5 == g_DesktopHeight / 4 ? 1 : 0;
    return true;
}

int GetDesktopWidth() { return g_DesktopWidth; }
int GetDesktopHeight() { return g_DesktopHeight; }
bool IsDesktopStandardAspect() { return g_DesktopIsStandardAspect != 0; }
void ForceStandardAspect() { g_DesktopIsStandardAspect = 1; }

bool SaveOtherWindowPlacements() {
    // Each save replaces the one before. A restore keeps the count, so it can be repeated from the
    // same entries.
    g_WindowPlacementCount = 0;
    platform::EnumTopLevelWindows(&SaveWindowPlacementProc, nullptr);
    return true;
}

bool RestoreOtherWindowPlacements() {
    platform::EnumTopLevelWindows(&RestoreWindowPlacementProc, nullptr);
    return true;
}

bool BeginFullScreenDesktop() { return SaveOtherWindowPlacements(); }
bool EndFullScreenDesktop() { return RestoreOtherWindowPlacements(); }

bool PresentFrameGdi() {
    if (!CopyFrameToSnapshot()) return false;
    Blit(0, 0, kFrameWidth, kFrameHeight);
    std::memset(g_FrameBuffer, 0, kFrameBytes);
    return true;
}

bool PresentFrameGdiPartial() {
    if (!CopyFrameToSnapshot()) return false;
    // Everything but the corner: the band below it over the whole width, and the rest of the rows beside it.
    Blit(0, kMovieCornerHeight, kFrameWidth, kFrameHeight - kMovieCornerHeight);
    // The two blits meet without overlapping: 800 x 360 from row 240 down, and 475 x 240 from
    // column 325 on.
    Blit(kMovieCornerWidth, 0, kFrameWidth - kMovieCornerWidth, kMovieCornerHeight);
    std::memset(g_FrameBuffer, 0, kFrameBytes);
    return true;
}

bool ClearWindowGdi() {
    platform::GdiFillBlack(GetMainWindow(), 0, 0, kFrameWidth, kFrameHeight);
    return true;
}

/*
 * Plays one movie at a time, its frames going to a texture and its place on the screen kept as a
 * rectangle. The calls build on each other: a create marks the graph ready, a load opens and
 * renders a file into it, a run starts it, and polling releases it once the movie completes. They
 * share g_WindowedMovie, the rectangle, the shown flag and the flag that decides who gets the
 * clicks.
 */
#include "media/windowed_movie.h"

#include "archive/system_ini.h"
#include "common/main_window.h"
#include "common/state_lock.h"
#include "media/sound_engine.h"
#include "platform/window.h"
#include "render/presenter.h"

WindowedMovieGraph g_WindowedMovie;

namespace {

constexpr int32_t kInsetWidth = 320;
constexpr int32_t kInsetHeight = 240;
constexpr int32_t kNarrowScreen = 640;

// The window's picture is a texture of the video's own size, made when the video's size is known.
class WindowedMovieRenderer : public CTextureRenderer {
public:
    WindowedMovieRenderer() : CTextureRenderer(&g_WindowedMovieTexture) {}
    int32_t SetMediaType(const platform::MovieMediaType& type) override {
        // Heights of -240 and 240 both give a texture 240 rows high; the base class still gets the
        // type with its sign.
        const int32_t height = type.height < 0 ? -type.height : type.height;
        if (!CreateWindowedMovieTexture(type.width, height)) return platform::kMovieFailed;
        return CTextureRenderer::SetMediaType(type);
    }
};

// The rectangle form's window keeps the clicks that land on it.
bool g_DrainsMessages = true;

bool RenderFile(const char* path) {
    WindowedMovieGraph& g = g_WindowedMovie;
    // One file for each create: a graph whose rendering failed stays held and blocks further loads
    // until it is released.
    if (!g.created || g.graph != nullptr) return false;
    g.graph = platform::OpenMovie(path);
    if (g.graph == nullptr) return false;
    g.renderer = std::make_unique<WindowedMovieRenderer>();
    g.control = platform::RenderMovie(g.graph, g.renderer.get(), g_SoundDevice);
    return g.control;
}

bool Place(int32_t x, int32_t y, int32_t width, int32_t height) {
    g_WindowedMovieRect = WindowedMovieRect{x, y, width, height};
    g_WindowedMovie.videoWindow = true;
    return true;
}

bool Load(const char* path, bool drains, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!RenderFile(path)) return false;
    g_DrainsMessages = drains;
    if (visible) {
        g_WindowedMovie.visible = true;
        g_WindowedMovieShown = 1;
    }
    return Place(x, y, width, height);
}

} // namespace

bool CreateWindowedMovieGraph() {
    // A graph still held would leak and go on playing.
    ReleaseWindowedMovie();
    g_WindowedMovie.created = true;
    return true;
}

bool LoadWindowedMovieInset(const char* path) {
    const bool narrow = GetScreenWidth() == kNarrowScreen;
    return Load(path, true, false, narrow ? 5 : 27, narrow ? 5 : 48, kInsetWidth, kInsetHeight);
}

bool LoadWindowedMovieFull(const char* path) { return Load(path, true, true, 0, 0, kFrameWidth, kFrameHeight); }

bool LoadWindowedMovieAt(const char* path, int32_t x, int32_t y, int32_t width, int32_t height) {
    return Load(path, false, false, x, y, width, height);
}

bool RunWindowedMovie() {
    WindowedMovieGraph& g = g_WindowedMovie;
    if (g.control) {
        platform::RunMovie(g.graph);
        // The inset and rectangle forms appear only here; the full form set the flag at its load.
        if (g.videoWindow) g_WindowedMovieShown = 1;
    }
    platform::SetFocus(GetMainWindow());
    return false;
}

bool SetWindowedMovieVolume(int32_t level) {
    // Level 20 gives 0, level 10 gives -1500, and -1 gives -3150.
    if (g_WindowedMovie.control) platform::SetMovieVolume(g_WindowedMovie.graph, (level - 20) * 150);
    return true;
}

bool SetWindowedMoviePosition(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Works before a load too, as only the create is required, but a later load sets its own
    // rectangle.
    if (!g_WindowedMovie.created) return false;
    return Place(x, y, width, height);
}

int32_t PollWindowedMovieEvents(int32_t movieFlags) {
    WindowedMovieGraph& g = g_WindowedMovie;
    if (!g.control) return movieFlags;
    if (platform::PollMovieEvent(g.graph) != platform::MovieEvent::Complete) return movieFlags;
    StateLockGuard hold;
    ReleaseWindowedMovie();
    return 0;
}

bool ReleaseWindowedMovie() {
    WindowedMovieGraph& g = g_WindowedMovie;
    // The movie closes before the renderer is destroyed, because the player was handed a bare
    // pointer to it.
    if (g.graph != nullptr) platform::CloseMovie(g.graph);
    g.graph = nullptr;
    g.renderer.reset();
    g.created = g.control = g.videoWindow = g.visible = false;
    // Until the next rectangle load, WindowedMovieTakesClick turns every click down.
    g_DrainsMessages = true;
    ReleaseWindowedMovieTexture();
    return true;
}

bool WindowedMovieTakesClick(int32_t x, int32_t y) {
    if (g_DrainsMessages || g_WindowedMovieShown == 0) return false;
    const WindowedMovieRect& r = g_WindowedMovieRect;
    // The right and bottom edges are outside: x 100 with width 50 takes 100 to 149.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// advengine: the engine in a real window, started in a game folder.
#include "app/winmain.h"
#include "platform/sdl/sdl_backend.h"

int main(int, char**) {
    if (!platform::sdl::Init()) return 1;
    int32_t code = WinMain(1);
    platform::sdl::Quit();
    return code;
}

// The per-frame update: BGM fade, input polling, the active effect, overlays, animations, auto advance, the
// movie ends and the time limits of the timed choices.
#pragma once
#include <cstdint>

// False when the frame stopped early (the prompt, the free-parts fade, an effect result of 2, the end of the
// slide-in items), true otherwise.
bool UpdateFrame();

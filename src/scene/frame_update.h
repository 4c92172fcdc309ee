// The per-frame update: BGM fade, input polling, the active effect, overlays, animations, auto advance.
#pragma once

bool UpdateFrame();

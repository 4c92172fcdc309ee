// Character layers with their blinking parts.
#pragma once

bool FreeCharacterLayers();

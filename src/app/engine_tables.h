// The tables through which the lower layers reach the upper ones: filled once, before the render thread starts.
#pragma once

// The mouse modes of the shell, the compositor of every game mode, the effects' hand-offs and the menu actions.
// InitGame calls it first; tests and fuzz targets that run those paths call it too. Calling it again is harmless.
void FillEngineTables();

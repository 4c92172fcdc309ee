// The full-screen message log.
#pragma once

bool FreeFullLogScreen();
bool ComposeFullLogScreen();

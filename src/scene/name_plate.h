// The speaker's name plate over the message window.
#pragma once

bool FreeNamePlates();

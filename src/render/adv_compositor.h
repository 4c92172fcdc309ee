// The adventure scene compositor: background, overlays, characters, parts, window, text and fades, in order.
#pragma once

bool ComposeAdvFrame();

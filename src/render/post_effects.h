// The post-effects on the composed frame: shakes, the negative picture and the frame buffer's tag.
#pragma once

// Clears the tag word (the first 32-bit word) of the frame buffer.
bool ResetFrameBufferTag();

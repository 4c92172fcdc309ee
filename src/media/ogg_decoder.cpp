#include "media/ogg_decoder.h"

// Stub until the decoder issue: no BGM decoder is ever open.
bool BgmDecoderClose() { return true; }

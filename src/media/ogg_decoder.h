// The Ogg Vorbis decoders and the threads that fill the sound buffers.
#pragma once

bool BgmDecoderClose();

// The presentation of composed frames to the host.
#pragma once
#include <cstdint>

namespace platform {

// A composed 800 x 600 frame in the layer layout (blue, green, red; rows bottom-up), as presented.
void OfferPresentedFrame(const uint8_t* layer);

} // namespace platform

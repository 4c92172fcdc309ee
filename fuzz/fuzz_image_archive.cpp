// Fuzz target: the picture archives' index rules and entry reads, with the input as each archive file.
#include "archive/image_archive.h"
#include "served_files.h"
#include "platform/files.h"
#include "render/layers.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The entry numbers come from the input's last bytes, so an index at its start survives mutation.
int32_t Number(const uint8_t* data, size_t size, size_t back) {
    if (size < back + 2) return 0;
    return int32_t((uint32_t(data[size - back - 1]) << 8) | data[size - back - 2]) - 8;
}

} // namespace

// The archives are read from the input in memory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!AllocateLayers()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ServedFiles served({"Data00.odn", "data01.odn", "data10.odn"}, data, size);
    static std::vector<uint8_t> layer(kLayerBytes), colour(kLayerBytes), mask(kLayerBytes);
    ReadScreenImage(layer.data(), 0, Number(data, size, 0));
    // Planes of exactly width x height pixels: a write past them lands in ASan's red zone.
    int32_t width = 1 + (size > 0 ? data[size - 1] % 64 : 0), height = 1 + (size > 1 ? data[size - 2] % 64 : 0);
    std::vector<uint8_t> small(size_t(width * height * 3)), smallMask(small.size());
    ReadPictureWithAlpha(Number(data, size, 2), small.data(), smallMask.data(), width, height);
    ReadPictureWithAlpha(Number(data, size, 4), colour.data(), mask.data(), 800, 600);
    ReadRawScreenFrame(Number(data, size, 6), layer.data());
    PreloadBackgroundThreadProc(Number(data, size, 8), layer.data());
    return 0;
}

// Fuzz target: the picture archives' index rules and entry reads, with the input as each archive file.
#include "archive/image_archive.h"
#include "platform/files.h"
#include "render/layers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void WriteArchive(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// The entry numbers come from the input's last bytes, so an index at its start survives mutation.
int32_t Number(const uint8_t* data, size_t size, size_t back) {
    if (size < back + 2) return 0;
    return int32_t((uint32_t(data[size - back - 1]) << 8) | data[size - back - 2]) - 8;
}

} // namespace

// The archives are written into the current folder, which scripts/fuzz.sh makes the target's own run folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!AllocateLayers()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteArchive("Data00.odn", data, size);
    WriteArchive("data01.odn", data, size);
    WriteArchive("data10.odn", data, size);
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

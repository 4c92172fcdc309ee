// Fuzz target: the mount-table line and disk-label decoders from any bytes; decoding never grows the text and a
// decoded mount entry's fields come from inside the line.
#include "platform/posix/drives_host.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_drives: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::posix::MountEntry entry;
    if (platform::posix::DecodeMountInfoLine(text, &entry)) {
        Require(entry.mountPoint.size() <= size, "mount point longer than the line");
        Require(entry.source.size() <= size, "source longer than the line");
        Require(entry.fsType.size() <= size, "type longer than the line");
    }
    Require(platform::posix::DecodeLabelName(text).size() <= size, "label longer than its name");
    return 0;
}

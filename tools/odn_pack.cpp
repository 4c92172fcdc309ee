// odn-pack: packs files into an indexed archive, with offsets from the index end or the file start.
#include "lib/archive_writer.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    OffsetBase base = OffsetBase::IndexEnd;
    bool scramble = false;
    int first = 1;
    // Options must precede the output name: the first argument without a leading dash ends the
    // loop, so a later "--scramble" is read as an entry path.
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "--absolute") == 0)
            base = OffsetBase::FileStart;
        else if (std::strcmp(argv[first], "--scramble") == 0)
            scramble = true;
        else
            return std::fprintf(stderr, "odn-pack: unknown option %s\n", argv[first]), 2;
    }
    // Only the output name is required; without entries, an empty list goes to the builder.
    if (argc - first < 1) {
        std::fprintf(stderr, "usage: odn-pack [--absolute] [--scramble] OUT.odn [ENTRY...]\n");
        return 2;
    }
    std::vector<Bytes> entries;
    // Entries keep command-line order, and a failed read exits before the output is written.
    for (int i = first + 1; i < argc; ++i) {
        Bytes entry;
        if (!ReadFileBytes(argv[i], &entry)) return std::fprintf(stderr, "odn-pack: cannot read %s\n", argv[i]), 1;
        entries.push_back(std::move(entry));
    }
    Bytes archive = BuildIndexedArchive(entries, base);
    // Works in place on the whole archive, so it belongs between build and write.
    if (scramble) ScrambleScriptArchive(&archive);
    if (!WriteBytesToFile(argv[first], archive)) return std::fprintf(stderr, "odn-pack: cannot write\n"), 1;
    return 0;
}

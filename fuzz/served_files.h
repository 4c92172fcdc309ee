// Game files read from memory (the fuzz input, or files made from it) for the length of one input, so no file is
// written per input.
#pragma once
#include "platform/posix/posix.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class ServedFiles {
public:
    // Every name reads the same bytes.
    ServedFiles(std::initializer_list<const char*> names, const uint8_t* data, size_t size) {
        std::vector<platform::posix::MemoryFile> files;
        for (const char* name : names) files.push_back({name, data, size});
        platform::posix::ServeFilesFromMemory(std::move(files));
    }
    explicit ServedFiles(std::vector<platform::posix::MemoryFile> files) {
        platform::posix::ServeFilesFromMemory(std::move(files));
    }
    ~ServedFiles() { platform::posix::ServeFilesFromMemory({}); }
    ServedFiles(const ServedFiles&) = delete;
    ServedFiles& operator=(const ServedFiles&) = delete;
};

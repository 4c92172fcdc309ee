// Fixture helpers: temporary game folders, script texts put in place, and runs of advengine-headless.
#pragma once
#include "archive/screen_script.h"
#include "lib/archive_writer.h"

#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

namespace fixtures {

// A fresh, empty folder under the system's temporary folder, removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const Bytes& bytes) const;
    void WriteText(const std::string& name, const std::string& text) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
};

// A test that runs with a fresh temporary folder as the current folder.
class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempFolder folder_;

private:
    std::string previous_;
};

// Shift-JIS of a UTF-8 text (the test fails on a text CP932 cannot hold).
std::string Sjis(const std::string& utf8);

// A game folder with System.ini, both script archives (scripts as UTF-8, one per script number) and a
// background archive of 30 empty entries.
void WriteGame(const TempFolder& folder, const std::vector<std::string>& sysScripts,
               const std::vector<std::string>& advScripts, const std::string& title = "fixture game");

struct RunResult {
    int exitCode;
    std::string out; // standard output
    std::string err; // standard error: the trace
};
// Runs advengine-headless with the arguments (the game folder last) and waits for it.
RunResult RunHeadless(const std::vector<std::string>& args);

// Runs one command of the adventure command set by its name with these integers (and s0), as the interpreter
// would after reading its statement; the test fails when the name has no built handler.
int32_t RunCommand(const char* name, const std::vector<int32_t>& ints, const std::string& text = "");

// A screen script of one entry: the text as the runner reads it, from its first byte.
ScreenScript ScreenScriptText(const std::string& text);

// Puts a script text (Shift-JIS bytes) in place as the system or scenario text, cursor at its start.
void LoadScriptText(uint8_t which, const std::string& bytes);
// An index of `scripts` (relative offsets, not scrambled) followed by their texts: a script text as held.
std::string IndexedText(const std::vector<std::string>& scripts);

} // namespace fixtures

namespace fixtures {
// An RGB picture read from a PNG file (8-bit RGB, as the headless dumps are); empty when it cannot be read.
struct RgbImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb; // top row first
    std::array<uint8_t, 3> At(int32_t x, int32_t y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};
RgbImage ReadPng(const std::string& path);
} // namespace fixtures

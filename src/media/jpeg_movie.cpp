/*
 * Opens an archive of JPEG movies and decodes single frames into a bottom-up 800 x 600 layer.
 * OpenJpegMovie reads the index entry, the last frame number and the size table into g_JpegMovie;
 * DecodeJpegMovieFrame adds up those sizes to find its frame, so it does nothing until an open has
 * succeeded. The file stays open while the same name is asked for, and CloseJpegMovie drops it
 * with the table and the buffer. The two counter functions work apart from decoding, on
 * g_TempMovieState and the script switches.
 */
#include "media/jpeg_movie.h"

#include "archive/file_keys.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/types.h"
#include "media/movie_state.h"
#include "script/script_text.h"

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include <jpeglib.h>

JpegMovieState g_JpegMovie;

namespace {

constexpr size_t kNameLength = sizeof g_JpegMovie.fileName - 1;
// Rounds a row up to a multiple of 4 bytes; 800 * 3 = 2400 already is one.
constexpr int32_t kRowStride = (kFrameWidth * 3 + 3) & ~3;
constexpr int32_t kJpegCountPass = 0x800;

// Counters may come from a save: they wrap rather than overflow.
int32_t Next(int32_t counter) { return int32_t(uint32_t(counter) + 1u); }

// A frame's bytes, kept from one decode to the next.
std::vector<uint8_t> g_FrameBytes;

// base has to stay the first member, because JpegErrorExit casts libjpeg's pointer to it back to
// the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default handler would end the program.
void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr) {}

// The jump target lives here alone, with nothing that has a destructor: an error ends the frame with the rows
// decoded so far. Only an 800 x 600 colour picture is written (the output colour space would make a grey one
// colour), the top row into the layer's last row.
void DecodeJpegInto(const uint8_t* bytes, size_t size, uint8_t* target) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.output_message = JpegQuiet;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // These settings go between the two calls: jpeg_read_header fills in defaults that would
    // overwrite them, and jpeg_start_decompress puts them to use.
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_width == JDIMENSION(kFrameWidth) && info.output_height == JDIMENSION(kFrameHeight) &&
        info.output_components == 3 && info.num_components == 3) {
        while (info.output_scanline < info.output_height) {
            // Scanline 0 lands in row 599, at byte 599 * 2400 = 1437600.
            JSAMPROW row = target + size_t(kFrameHeight - 1 - int32_t(info.output_scanline)) * kRowStride;
            jpeg_read_scanlines(&info, &row, 1);
        }
        // Finishing is an error in libjpeg while rows are unread, so a picture of another size
        // goes straight to the destroy call.
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
}

bool ReadDigits(platform::File* file, uint32_t count, uint32_t* value) {
    uint8_t digits[8];
    // A short read or a count above 8 gives false and leaves the value unchanged.
    if (count > sizeof digits || platform::ReadFile(file, digits, count) != count) return false;
    *value = ReadJpegMovieDigits(digits, count);
    return true;
}

bool SameName(const char* name) { return std::strncmp(g_JpegMovie.fileName, name, kNameLength) == 0; }

void KeepName(const char* name) {
    // strncpy writes no NUL when it cuts a name, so the cleared last byte ends the text.
    std::memset(g_JpegMovie.fileName, 0, sizeof g_JpegMovie.fileName);
    std::strncpy(g_JpegMovie.fileName, name, kNameLength);
}

// Steps 3 to 6 of the open: the index entry, the header and its size table. False when any of it is missing.
bool ReadMovieHeader(int32_t number) {
    JpegMovieState& m = g_JpegMovie;
    const uint64_t fileSize = platform::GetFileSize(m.file);
    uint32_t offset = 0, last = 0;
    if (number < 0 || !platform::SeekFile(m.file, uint64_t(number) * kJpegMovieIndexDigits) ||
        !ReadDigits(m.file, kJpegMovieIndexDigits, &offset))
        return false;
    offset ^= kJpegMovieOffsetMask;
    if (uint64_t(offset) + kJpegMovieHeaderSkip > fileSize ||
        !platform::SeekFile(m.file, uint64_t(offset) + kJpegMovieHeaderSkip) ||
        !ReadDigits(m.file, kJpegMovieLastFrameDigits, &last))
        return false;
    last ^= kJpegMovieLastFrameMask;
    // last is the highest frame number, not the count, so the table holds last + 1 sizes. The
    // bound is tested before the loop writes any of them.
    if (last >= uint32_t(kJpegMovieMaxFrames)) return false;
    for (uint32_t i = 0; i <= last; ++i) {
        uint32_t size = 0;
        if (!ReadDigits(m.file, kJpegMovieFrameSizeDigits, &size)) return false;
        m.frameSizes[i] = int32_t(size ^ kJpegMovieFrameSizeMask);
    }
    // Set only after a complete read. A failure may already have overwritten part of frameSizes,
    // so the movie must not count as open then.
    m.headerOffset = int32_t(offset);
    m.lastFrame = int32_t(last);
    m.frameDataStart = int64_t(offset) + kJpegMovieHeaderSkip + kJpegMovieLastFrameDigits +
                       int64_t(last + 1) * kJpegMovieFrameSizeDigits;
    return true;
}

} // namespace

bool OpenJpegMovie(int32_t number, const char* fileName) {
    JpegMovieState& m = g_JpegMovie;
    if (fileName == nullptr) fileName = "";
    if (m.file != nullptr && !SameName(fileName)) CloseJpegMovie();
    KeepName(fileName);
    if (m.file == nullptr) m.file = platform::OpenFileRead(m.fileName);
    // Cleared before anything can fail. The function returns true on every path, so this field
    // tells whether the movie can be decoded.
    m.open = 0;
    if (m.file == nullptr) return true;
    if (!ReadMovieHeader(number)) {
        m.lastFrame = 0;
        return true;
    }
    m.open = 1;
    CreateMovieDibSection();
    return true;
}

int32_t DecodeJpegMovieFrame(uint8_t* target, int32_t frame) {
    JpegMovieState& m = g_JpegMovie;
    if (m.open == 0 || m.file == nullptr) return 0;
    if (frame < 0 || frame > m.lastFrame) frame = 0;
    int64_t at = m.frameDataStart;
    // With sizes 100, 200 and 50, frame 2 starts 300 bytes after frameDataStart.
    for (int32_t i = 0; i < frame; ++i) at += m.frameSizes[i];
    const uint64_t fileSize = platform::GetFileSize(m.file);
    // A frame that runs past the end of the file is decoded from what is there.
    size_t size = 0;
    // Negative values turn huge as unsigned ones: such a start fails the test, and such a size is
    // cut to the rest of the file.
    if (uint64_t(at) < fileSize) size = size_t(std::min<uint64_t>(uint64_t(m.frameSizes[frame]), fileSize - at));
    g_FrameBytes.resize(size);
    if (size != 0 && platform::SeekFile(m.file, uint64_t(at)))
        g_FrameBytes.resize(platform::ReadFile(m.file, g_FrameBytes.data(), size));
    if (target != nullptr && !g_FrameBytes.empty() && m.dibSection)
        DecodeJpegInto(g_FrameBytes.data(), g_FrameBytes.size(), target);
    // Gives the frame to ask for next: with lastFrame 9, frame 9 leads back to 0. A frame that
    // could not be decoded is stepped over in the same way.
    return (frame + 1) % (m.lastFrame + 1);
}

int32_t GetJpegMovieLastFrame() { return g_JpegMovie.lastFrame; }

bool CloseJpegMovie() {
    JpegMovieState& m = g_JpegMovie;
    if (m.file != nullptr) platform::CloseFile(m.file);
    m.file = nullptr;
    std::memset(m.frameSizes, 0, sizeof m.frameSizes);
    m.headerOffset = 0;
    m.frameDataStart = 0;
    m.lastFrame = 0;
    m.open = 0;
    std::memset(m.fileName, 0, sizeof m.fileName);
    m.dibSection.reset();
    return true;
}

bool CreateMovieDibSection() {
    JpegMovieState& m = g_JpegMovie;
    // A buffer from an earlier open is kept; a new one starts zeroed.
    if (!m.dibSection) m.dibSection.reset(new uint8_t[size_t(kRowStride) * kFrameHeight]());
    return true;
}

bool TickJpegMovieCounters() {
    TempMovieState& t = g_TempMovieState;
    if ((g_Effects[1].kind & kJpegCountPass) != 0) {
        t.ticks = Next(t.ticks);
        // With ticksPerPass 30 and ticks starting at 0, the 31st tick opens the next pass and
        // counts as its tick 1, so each pass lasts 30 ticks.
        if (t.ticks > t.ticksPerPass) {
            // A passLimit of 0 means the passes have no end.
            t.passes = Next(t.passes);
            t.ticks = 1;
            // A new pass starts the scripted part again, unless the passes are done.
            if (t.passLimit != 0 && t.passes >= t.passLimit)
                t.active = 0;
            else if (g_TempMovieReturnSet != 0)
                SetScriptCursor(g_TempMovieReturn);
        }
    } else {
        t.wrapCount = Next(t.wrapCount);
        if (t.wrapCount >= t.wrapLimit) {
            t.active = 0;
            g_ScriptRunnable = 0;
        }
    }
    return true;
}

bool CountJpegMovieLoop() {
    TempMovieState& t = g_TempMovieState;
    t.passes = Next(t.passes);
    // Only the call that brings passes exactly to the limit restarts the script; a count already
    // beyond it just goes on.
    if (t.passes == t.passLimit) {
        g_CommandCounter = 0;
        g_ScriptRunnable = 1;
    }
    return true;
}

/*
 * Compresses packed BGR pictures to JPEG in memory and joins finished JPEG streams into one file
 * of several movies. The file begins with a hex slot per movie, filled in as the movies are
 * appended; each number is XORed with its field's mask before HexDigits makes it text.
 */
#include "lib/jpeg_movie_writer.h"

#include "archive/file_keys.h"
#include "archive/jpeg_movie_index.h"

#include <cstdio>
#include <string>

#include <jpeglib.h>

Bytes EncodeJpegFrame(int32_t width, int32_t height, const std::vector<uint8_t>& bgr, int32_t quality,
                      int32_t components) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    // Must follow jpeg_set_defaults, which picks the JPEG colour space from the input's and would
    // undo this.
    if (components == 1) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = bgr.data() + size_t(info.next_scanline) * size_t(width) * 3;
        row.assign(source, source + size_t(width) * 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + outSize);
    // jpeg_mem_dest was given a null buffer, so the library allocated this one and the caller must
    // free it.
    free(out);
    return bytes;
}

std::string HexDigits(uint32_t value, uint32_t count) {
    std::string text(count, '0');
    // Fills from the right: 0x1a with count 4 gives "001a". Higher digits are dropped; count must
    // not exceed 8, or the shift reaches 32.
    for (uint32_t i = 0; i < count; ++i) text[count - 1 - i] = "0123456789abcdef"[(value >> (4 * i)) & 0xF];
    return text;
}

Bytes BuildJpegMovieFile(const std::vector<std::vector<Bytes>>& movies, uint8_t headerFill) {
    Bytes file(movies.size() * kJpegMovieIndexDigits, '0');
    for (size_t n = 0; n < movies.size(); ++n) {
        // The size before the header is appended is this movie's start.
        const std::string offset = HexDigits(uint32_t(file.size()) ^ kJpegMovieOffsetMask, kJpegMovieIndexDigits);
        std::copy(offset.begin(), offset.end(), file.begin() + long(n * kJpegMovieIndexDigits));
        file.insert(file.end(), kJpegMovieHeaderSkip, headerFill);
        // Three frames store 2; an empty movie stores 0 instead of wrapping.
        const uint32_t last = movies[n].empty() ? 0 : uint32_t(movies[n].size() - 1);
        const std::string lastText = HexDigits(last ^ kJpegMovieLastFrameMask, kJpegMovieLastFrameDigits);
        file.insert(file.end(), lastText.begin(), lastText.end());
        for (const Bytes& frame : movies[n]) {
            const std::string size =
                HexDigits(uint32_t(frame.size()) ^ kJpegMovieFrameSizeMask, kJpegMovieFrameSizeDigits);
            file.insert(file.end(), size.begin(), size.end());
        }
        for (const Bytes& frame : movies[n]) file.insert(file.end(), frame.begin(), frame.end());
    }
    return file;
}

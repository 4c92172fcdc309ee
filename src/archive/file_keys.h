// The scrambling keys of the game's files, shared by the engine's readers and the tools' writers.
#pragma once
#include <cstdint>

// Script archives and the screen-script archive: byte i of the file is XORed with a value of its offset alone.
constexpr uint8_t ScriptArchiveKey(uint32_t offset) { return uint8_t((offset * 0x1Fu + 0x5Au) & 0xFFu); }

// System.ini: both scrambled strings use this one byte.
constexpr uint8_t kSystemIniKey = 0x39;

// Save files: mask A scrambles the mode, flag, title and scene bytes; B the counters; C the picture, sound and name
// numbers and the free part's words.
constexpr uint8_t kSaveMaskA = 0x6B;
constexpr uint8_t kSaveMaskB = 0x3D;
constexpr uint8_t kSaveMaskC = 0xA6;

// JPEG frame-sequence movies: each movie's header offset, last frame number and frame sizes are stored XORed.
constexpr uint32_t kJpegMovieOffsetMask = 0x2A5C3E71u;
constexpr uint32_t kJpegMovieLastFrameMask = 0x5C3Eu;
constexpr uint32_t kJpegMovieFrameSizeMask = 0x3E712Au;

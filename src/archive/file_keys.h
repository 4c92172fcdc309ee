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

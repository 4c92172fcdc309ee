// The blend kernels shared by every compositor, and the processor probe.
#pragma once
#include <atomic>
#include <cstdint>

// Feature bits of the processor (CPUID leaf 1, EDX). Zero until `DetectCpuFeatures` runs, so the kernels draw
// nothing before the probe. Atomic so that a test (or a late probe) may change it while another thread blends.
extern std::atomic<uint32_t> g_CpuInfo;
// The 64-bit integer SIMD (MMX) bit the kernels require.
constexpr uint32_t kCpuMmxBit = 1u << 23;

// Kernel results; callers ignore them.
constexpr int32_t kBlendDone = 0;
constexpr int32_t kBlendNoMmx = -1;
constexpr int32_t kBlendBadCount = -2;

// Fills `g_CpuInfo`. Where the processor has no CPUID (not x86), the portable kernels run, and the probe
// reports support.
void DetectCpuFeatures();

// The kernels blend byte runs in place: every destination byte d with the source byte s (and mask byte m) at
// the same position. byteCount must be a positive multiple of 8, else nothing is written and the result is
// kBlendBadCount; without kCpuMmxBit in `g_CpuInfo` nothing is written and the result is kBlendNoMmx (checked
// first). alpha must be 0 to 256 (callers clamp; 256 copies exactly, 255 does not); mask bytes are 0 to 255.
// The destination may be the source itself; other overlaps are not supported. No shared state is written, so
// the render thread and the main thread may blend at the same time (on different destinations).

// d' = d + floor((s - d) * alpha / 256).
int32_t MmxCrossFade(uint8_t* destination, const uint8_t* source, int32_t byteCount, int32_t alpha);
// t = d + floor((s - d) * m / 256), then d' = d + floor((t - d) * alpha / 256).
int32_t MmxMaskedBlend(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t byteCount,
                       int32_t alpha);
// As `MmxMaskedBlend`, but the mask stage adds 96 to its 16-bit product, saturating, before the shift.
int32_t MmxMaskedBlendRounded(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t byteCount,
                              int32_t alpha);

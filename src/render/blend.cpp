// The processor probe, and the public kernels handing each run to the widest instruction set at hand.
#include "render/blend.h"
#include "render/blend_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

std::atomic<uint32_t> g_CpuInfo{0};

void DetectCpuFeatures() {
    g_CpuInfo.store(0, std::memory_order_relaxed);
#if defined(__x86_64__) || defined(__i386__)
    // __get_cpuid_max makes the flags-register ID toggle test where it matters (32-bit x86) and returns 0 when
    // CPUID is missing; every x86-64 processor has CPUID, so there it simply runs leaf 0.
    if (__get_cpuid_max(0, nullptr) == 0) return;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(1, eax, ebx, ecx, edx);
    g_CpuInfo.store(edx, std::memory_order_relaxed);
#else
    // No CPUID here; the portable loops need nothing from the processor.
    g_CpuInfo.store(kCpuMmxBit, std::memory_order_relaxed);
#endif
}

bool BlendAvx2Available() {
#if defined(__x86_64__)
    // The built-in also checks that the system saves the 256-bit registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

namespace {

enum class BlendSet { Reference, Sse2, Avx2 };

// Chosen once, on first use; a function-local static is initialised safely whichever thread blends first.
BlendSet ChosenSet() {
    static const BlendSet chosen = BlendAvx2Available()   ? BlendSet::Avx2
                                   : BlendSse2Available() ? BlendSet::Sse2
                                                          : BlendSet::Reference;
    return chosen;
}

int32_t Refusal(int32_t byteCount) {
    if ((g_CpuInfo.load(std::memory_order_relaxed) & kCpuMmxBit) == 0) return kBlendNoMmx;
    if (byteCount <= 0 || byteCount % 8 != 0) return kBlendBadCount;
    return kBlendDone;
}

} // namespace

int32_t MmxCrossFade(uint8_t* destination, const uint8_t* source, int32_t byteCount, int32_t alpha) {
    if (int32_t refusal = Refusal(byteCount); refusal != kBlendDone) return refusal;
    switch (ChosenSet()) {
    case BlendSet::Avx2: BlendCrossFadeAvx2(destination, source, size_t(byteCount), alpha); break;
    case BlendSet::Sse2: BlendCrossFadeSse2(destination, source, size_t(byteCount), alpha); break;
    case BlendSet::Reference: BlendCrossFadeReference(destination, source, size_t(byteCount), alpha); break;
    }
    return kBlendDone;
}

int32_t MmxMaskedBlend(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t byteCount,
                       int32_t alpha) {
    if (int32_t refusal = Refusal(byteCount); refusal != kBlendDone) return refusal;
    switch (ChosenSet()) {
    case BlendSet::Avx2: BlendMaskedAvx2(destination, source, mask, size_t(byteCount), alpha); break;
    case BlendSet::Sse2: BlendMaskedSse2(destination, source, mask, size_t(byteCount), alpha); break;
    case BlendSet::Reference: BlendMaskedReference(destination, source, mask, size_t(byteCount), alpha); break;
    }
    return kBlendDone;
}

int32_t MmxMaskedBlendRounded(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t byteCount,
                              int32_t alpha) {
    if (int32_t refusal = Refusal(byteCount); refusal != kBlendDone) return refusal;
    switch (ChosenSet()) {
    case BlendSet::Avx2: BlendMaskedRoundedAvx2(destination, source, mask, size_t(byteCount), alpha); break;
    case BlendSet::Sse2: BlendMaskedRoundedSse2(destination, source, mask, size_t(byteCount), alpha); break;
    case BlendSet::Reference: BlendMaskedRoundedReference(destination, source, mask, size_t(byteCount), alpha); break;
    }
    return kBlendDone;
}

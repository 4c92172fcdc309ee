/*
 * Serialises option and flag records into fixed-layout byte buffers, masking most bytes by XOR
 * with single bytes of the title. Both builders draw their masks from Key, so a reader needs the
 * same title to undo them. Position alone identifies a field, so moving one write shifts the
 * meaning of what follows.
 */
#include "lib/system_files_writer.h"

namespace {

// Past the end of a short title the key is 0, and XOR with 0 leaves the byte unchanged.
uint8_t Key(const std::string& title, size_t k) { return k < title.size() ? uint8_t(title[k]) : 0; }
// Folds nonzero to 1 before masking: 5 with key 0x41 gives 0x40.
uint8_t Switch(uint8_t on, uint8_t key) { return uint8_t((on != 0 ? 1 : 0) ^ key); }

} // namespace

OptionFileFields::OptionFileFields() {
    for (int c = 0; c < 29; ++c) {
        voiceLevel[c] = c <= 20 ? 10 : 0;
        voiceOn[c] = c <= 20 ? 1 : 0;
    }
}

Bytes BuildOptionFile(const OptionFileFields& f, const std::string& title) {
    const uint8_t k0 = Key(title, 0), k1 = Key(title, 1), k2 = Key(title, 2);
    Bytes out;
    out.push_back(f.bgmLevel ^ k0);
    out.push_back(f.seLevel ^ k0);
    for (uint8_t level : f.voiceLevel) out.push_back(level ^ k0);
    out.push_back(Switch(f.bgmOn, k0));
    out.push_back(Switch(f.seOn, k0));
    for (uint8_t on : f.voiceOn) out.push_back(Switch(on, k0));
    out.push_back(f.autoSpeed ^ k1);
    out.push_back(f.fontFlag ^ k1);
    out.push_back(f.textSpeed ^ k1);
    out.push_back(Switch(f.fontShadow, k1));
    out.push_back(Switch(f.fullScreen, k2));
    out.push_back(Switch(f.wideFullScreen, k2));
    out.push_back(f.effectsOff ^ k2);
    out.push_back(Switch(f.skipReadOnly, k2));
    out.push_back(Switch(f.autoWaitVoice, k2));
    for (uint8_t plain : {f.movieLoop, f.movieMenu, f.windowMode, f.quickSave}) out.push_back(plain);
    for (uint8_t channel : f.windowColor) out.push_back(channel);
    return out;
}

Bytes BuildFlagFile(const FlagFileFields& flags, const std::string& title) {
    constexpr size_t kReadBytes = 65536;
    Bytes bits(kReadBytes + 3 * 128, 0);
    // Flag 13 sets bit 5 of byte 1; numbers from 524,288 up are dropped.
    for (uint32_t flag : flags.readFlags)
        if (flag / 8 < kReadBytes) bits[flag / 8] = uint8_t(bits[flag / 8] | (1u << (flag % 8)));
    for (const std::array<uint32_t, 2>& unlock : flags.unlockFlags) {
        const uint32_t row = unlock[0], group = unlock[1] / 8;
        if (row < 3 && group < 128) {
            // Rows interleave within a group: row 2, element 13 lands in byte 65536 + 3 + 2, bit
            // 5.
            uint8_t& byte = bits[kReadBytes + group * 3 + row];
            byte = uint8_t(byte | (1u << (unlock[1] % 8)));
        }
    }
    // Masking must wait until the bits are all set, because the OR steps need unmasked bytes.
    for (size_t i = 0; i < kReadBytes; ++i) bits[i] ^= Key(title, 0);
    for (size_t g = 0; g < 128; ++g)
        for (size_t row = 0; row < 3; ++row) bits[kReadBytes + g * 3 + row] ^= uint8_t(Key(title, 3) + g);
    return bits;
}

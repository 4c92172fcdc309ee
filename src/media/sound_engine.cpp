/*
 * Turns sound requests, each a kind number and an entry id, into buffers that are loaded, replayed
 * and stopped. PlaySound picks a handler by kind; the effect handlers open the archive, empty
 * their channel through StopSoundChannels, then give the file to a loader and start the result.
 * The buffers live in globals, where null means an empty channel, and ReleaseChannelBuffer keeps
 * that rule by ending the decode, freeing the buffer and clearing the pointer together.
 * InitSoundEngine has to succeed first, and ReleaseSoundEngine empties the channels before it
 * frees the device.
 */
#include "media/sound_engine.h"

#include "common/missing_file.h"
#include "media/ambient_slots.h"
#include "media/ogg_decoder.h"
#include "media/sound_archive.h"
#include "media/volumes.h"

#include <climits>

platform::SoundDevice* g_SoundDevice;
platform::SoundBuffer* g_BgmBuffer;
platform::SoundBuffer* g_VoiceBuffer;
platform::SoundBuffer* g_SeSlots[kSeSlotCount];
int32_t g_SeRotation;
platform::SoundBuffer* g_CachedSeBuffer;
int32_t g_CachedSeId;
platform::SoundBuffer* g_SystemSounds[kSystemSoundCount];
platform::SoundBuffer* g_CountdownSeBuffer;
LastVoice g_LastVoice = {-1, -1};
int32_t g_LastCharVoiceId;
int32_t g_PlayingVoiceChannel;

RandomSeList g_RandomSe;

namespace {

constexpr uint32_t kVoiceBit = 0x1;
// Indexed by rotating slot. The bits are not consecutive: slot 3 uses 0x20 because 0x10 is the bit
// that mutes slot 0 without freeing it.
constexpr uint32_t kSlotBits[kSeSlotCount] = {0x2, 0x4, 0x8, 0x20};
constexpr uint32_t kSlot0MuteBit = 0x10;
constexpr uint32_t kCachedBit = 0x40;
// Used for the cached effect and also for the forced effect in slot 0, so a load of either one
// goes through the same decoder slot.
constexpr int32_t kCachedSeDecoderSlot = 4;
constexpr int32_t kCountdownEntry = 13;
constexpr int32_t kCountdownDecoderSlot = 0;
// System sounds 1 to 3 by default, and the decoder slot of each of the five.
constexpr int32_t kDefaultSystemEntries[3] = {7, 9, 4};
// Sounds 0 and 3 share decoder slot 3, and sounds 1 and 4 share slot 4.
constexpr int32_t kSystemDecoderSlots[kSystemSoundCount] = {3, 4, 2, 3, 4};
constexpr int32_t kSystemSoundKinds[kSystemSoundCount] = {kSystemSoundCursor, kSystemSoundDecide, kSystemSoundOpen,
                                                          kSystemSoundMenuHover, kSystemSoundMenuDecide};
// The switches are one byte each, so the array's size in bytes is also its count: 30.
constexpr int32_t kVoiceSwitches = int32_t(sizeof g_SoundSettings.voiceOn);

bool SeOn() { return g_SoundSettings.seOn != 0; }
bool VoiceOn(int32_t channel) {
    return channel >= 0 && channel < kVoiceSwitches && g_SoundSettings.voiceOn[channel] != 0;
}

SoundFile OpenArchive(SoundArchive archive) { return SoundFile(platform::OpenFileRead(SoundArchiveName(archive))); }

// Returns false in every case, so that a handler can report the archive and fail in one return
// statement.
bool Missing(SoundArchive archive) {
    ReportMissingFile(SoundArchiveErrorCode(archive));
    return false;
}

// Every replay: stop, rewind, volume, play once.
void Replay(platform::SoundBuffer* buffer, int32_t volume) {
    platform::StopSoundBuffer(buffer);
    platform::SetSoundBufferPosition(buffer, 0);
    // The volume is set again on each replay, because the option level may have changed since the
    // buffer was loaded.
    platform::SetSoundBufferVolume(buffer, volume);
    platform::PlaySoundBuffer(buffer, false);
}

// A loaded effect at the SE volume: played while SE is on, or (forced) always, muted while SE is off.
void StartEffect(platform::SoundBuffer* buffer, bool forced) {
    // A null buffer means the load gave nothing; the request then passes without sound.
    if (buffer == nullptr) return;
    platform::SetSoundBufferVolume(buffer, SeVolume());
    if (forced && !SeOn()) platform::SetSoundBufferVolume(buffer, platform::kVolumeSilent);
    if (forced || SeOn()) platform::PlaySoundBuffer(buffer, false);
}

platform::SoundBuffer* LoadSe(int32_t id, int32_t volume, platform::SoundBuffer* old, int32_t decoderSlot) {
    return LoadSeBufferFromArchive(id, OpenArchive(SoundArchive::Se), volume, old, decoderSlot);
}

// Kind 7 + c and kSoundCharVoice + c past their replay test: the character's own archive.
bool PlayCharacterVoice(int32_t id, int32_t character, int32_t channel) {
    char name[32];
    CharacterVoiceArchiveName(character, name, sizeof name);
    SoundFile file(platform::OpenFileRead(name));
    if (!file) return Missing(SoundArchive::CharacterVoice);
    // With the channel switched off nothing is loaded, yet the request still counts as done; only
    // a missing archive makes it fail.
    if (VoiceOn(channel)) PlayVoiceFromArchive(id, std::move(file), VoiceVolume(channel));
    g_PlayingVoiceChannel = character;
    return true;
}

// A kind minus its base, without overflow, as the 32-bit number it names.
int32_t KindOffset(int32_t kind, int32_t base) {
    // The subtraction is done in 64 bits: INT32_MIN - 7 does not fit in 32, and is clamped to
    // INT32_MIN, which no voice channel matches.
    int64_t n = int64_t(kind) - int64_t(base);
    return n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : int32_t(n);
}

bool PlayBgmKind(int32_t id) {
    // This opening only tests that the archive exists and closes it at once; PlayBgmFromArchive is
    // given no file.
    if (!OpenArchive(SoundArchive::Bgm)) return Missing(SoundArchive::Bgm);
    PlayBgmFromArchive(id, BgmVolume());
    return true;
}

// Up to four effects can overlap, since each request takes the next slot and cuts off only the
// effect that was there four requests earlier.
bool PlayRotatingSe(int32_t id) {
    SoundFile file = OpenArchive(SoundArchive::Se);
    if (!file) return Missing(SoundArchive::Se);
    const int32_t r = g_SeRotation;
    // Frees the slot and sets it to null, so the loader below receives null as the old buffer.
    StopSoundChannels(kSlotBits[r]);
    g_SeSlots[r] = LoadSeBufferFromArchive(id, std::move(file), SeVolume(), g_SeSlots[r], r);
    StartEffect(g_SeSlots[r], false);
    // Slot 3 is followed by slot 0. The step is taken even while SE is off, but not when the
    // archive is missing.
    g_SeRotation = (r + 1) % kSeSlotCount;
    return true;
}

// Channels 0 to 2 map to Voice0 to Voice2 by adding to the enumerator, so those three must stay
// consecutive in SoundArchive. The running voice is stopped before the archive is opened, so it
// ends even if the new one is switched off or missing.
bool PlayFixedVoice(int32_t channel, int32_t id) {
    if (g_VoiceBuffer != nullptr) StopSoundChannels(kVoiceBit);
    SoundFile file = OpenArchive(SoundArchive(int(SoundArchive::Voice0) + channel));
    if (!file) return Missing(SoundArchive(int(SoundArchive::Voice0) + channel));
    if (VoiceOn(channel)) PlayVoiceFromArchive(id, std::move(file), VoiceVolume(channel));
    g_PlayingVoiceChannel = channel;
    return true;
}

bool PlayCachedSe(int32_t id) {
    SoundFile file = OpenArchive(SoundArchive::Se);
    if (!file) return Missing(SoundArchive::Se);
    StopSoundChannels(kCachedBit);
    g_CachedSeBuffer = LoadSeBufferFromArchive(id, std::move(file), SeVolume(), g_CachedSeBuffer, kCachedSeDecoderSlot);
    StartEffect(g_CachedSeBuffer, false);
    return true;
}

// Unlike the rotating effects, this one always takes slot 0, leaves g_SeRotation alone, and is
// started even while SE is off, then at silent volume.
bool PlaySlot0Forced(int32_t id) {
    SoundFile file = OpenArchive(SoundArchive::Se);
    if (!file) return Missing(SoundArchive::Se);
    StopSoundChannels(kSlotBits[0]);
    g_SeSlots[0] = LoadSeBufferFromArchive(id, std::move(file), SeVolume(), g_SeSlots[0], kCachedSeDecoderSlot);
    StartEffect(g_SeSlots[0], true);
    return true;
}

// The raw-PCM effect has an archive of its own; a game without one plays nothing, silently.
bool PlayRepeatedSe(int32_t id, int32_t n) {
    SoundFile file = OpenArchive(SoundArchive::RepeatedSe);
    if (!file) return true;
    // This call is what frees the previous buffer: the PCM loader takes no old buffer, and the
    // assignment below would otherwise lose it.
    StopSoundChannels(kSlotBits[0]);
    g_SeSlots[0] = LoadRepeatedPcmSoundBuffer(id, std::move(file), n);
    StartEffect(g_SeSlots[0], true);
    return true;
}

bool PlayCharVoiceKind(int32_t character, int32_t id) {
    const int32_t channel = VoiceChannelOfCharacter(character);
    // A character without a voice channel is no error: the request succeeds and the current voice
    // goes on.
    if (channel < 0) return true;
    // The remembered id is not enough for a replay; the voice buffer may have been released since,
    // and then the entry is loaded again.
    if (id == g_LastCharVoiceId && g_VoiceBuffer != nullptr) {
        Replay(g_VoiceBuffer, VoiceVolume(channel));
        return true;
    }
    g_LastCharVoiceId = id;
    return PlayCharacterVoice(id, character, channel);
}

bool PlaySystemSound(int32_t index) {
    if (SeOn() && g_SystemSounds[index] != nullptr) Replay(g_SystemSounds[index], SeVolume());
    return true;
}

bool PlayCachedSeReuse(int32_t id) {
    // Tested before the archive is opened, so with SE off neither the cached buffer nor its id
    // changes and a missing archive goes unreported.
    if (!SeOn()) return true;
    if (g_CachedSeBuffer != nullptr && g_CachedSeId == id) {
        Replay(g_CachedSeBuffer, SeVolume());
        return true;
    }
    SoundFile file = OpenArchive(SoundArchive::Se);
    if (!file) return Missing(SoundArchive::Se);
    g_CachedSeId = id;
    // The id differs or the buffer is gone, so the cached buffer is replaced, and the id stored
    // above lets the next equal request replay it.
    StopSoundChannels(kCachedBit);
    g_CachedSeBuffer = LoadSeBufferFromArchive(id, std::move(file), SeVolume(), g_CachedSeBuffer, kCachedSeDecoderSlot);
    StartEffect(g_CachedSeBuffer, false);
    return true;
}

bool PlayVoiceKind(int32_t character, int32_t id) {
    const int32_t channel = VoiceChannelOfCharacter(character);
    if (channel < 0) return true;
    // Both id and character must match, because the same id in another character's archive is
    // another voice.
    if (id == g_LastVoice.id && character == g_LastVoice.character && g_VoiceBuffer != nullptr) {
        Replay(g_VoiceBuffer, VoiceVolume(channel));
        return true;
    }
    g_LastVoice = LastVoice{id, character};
    return PlayCharacterVoice(id, character, channel);
}

void ReleaseSystemSounds() {
    for (platform::SoundBuffer*& sound : g_SystemSounds) ReleaseChannelBuffer(sound);
}

// Loaded at attenuation 0, which is full volume; PlaySystemSound sets the SE volume before each
// play, so this value is not heard there.
void LoadSystemSound(int32_t index, int32_t id) {
    g_SystemSounds[index] = LoadSe(id, 0, g_SystemSounds[index], kSystemDecoderSlots[index]);
}

} // namespace

// The result indexes the 30 voice switches and levels. Character 5 gives 5, character 260 also
// gives 5, and 30 or 254 gives -1.
int32_t VoiceChannelOfCharacter(int32_t character) {
    if (character >= 0 && character < kVoiceSwitches) return character;
    if (character >= 255 && character <= 283) return character - 255;
    return -1;
}

void ReleaseChannelBuffer(platform::SoundBuffer*& buffer) {
    if (buffer == nullptr) return;
    // The decode goes first: it writes into this buffer and must have ended before the memory is
    // released.
    EndDecodeInto(buffer);
    platform::StopSoundBuffer(buffer);
    platform::ReleaseSoundBuffer(buffer);
    // Clears the caller's own pointer through the reference, which makes a second release do
    // nothing.
    buffer = nullptr;
}

bool InitSoundEngine(platform::WindowHandle) {
    // A second call starts over, because buffers made from the old device cannot outlive it.
    if (g_SoundDevice != nullptr) ReleaseSoundEngine();
    g_SoundDevice = platform::CreateSoundDevice();
    if (g_SoundDevice == nullptr) return false;
    g_SeRotation = 0;
    g_CachedSeId = 0;
    g_LastVoice = LastVoice{-1, -1};
    g_LastCharVoiceId = 0;
    if (!OpenArchive(SoundArchive::Se)) return true; // no system sounds, and no word of it
    for (int32_t i = 0; i < 3; ++i) LoadSystemSound(i, kDefaultSystemEntries[i]);
    return true;
}

bool ReleaseSoundEngine() {
    // The device frees every buffer made from it: no slot may keep one.
    for (int32_t slot = 0; slot < kAmbientSlotTotal; ++slot) ReleaseAmbientSlot(slot);
    // Decodes are ended before the buffers they fill and the data they read are released; the
    // device goes last.
    EndDecode(kVoiceDecoder);
    for (int32_t slot = 0; slot < kSeDecoderSlots; ++slot) EndDecode(kSeDecoder0 + slot);
    StopBgm();
    ReleaseSystemSounds();
    for (platform::SoundBuffer*& slot : g_SeSlots) ReleaseChannelBuffer(slot);
    ReleaseChannelBuffer(g_CachedSeBuffer);
    ReleaseChannelBuffer(g_CountdownSeBuffer);
    ReleaseChannelBuffer(g_VoiceBuffer);
    EndAllDecodes();
    for (int32_t decoder = 0; decoder < kDecoderCount; ++decoder) {
        OggDecoderClose(decoder);
        g_DecoderData[decoder].reset();
    }
    platform::ReleaseSoundDevice(g_SoundDevice);
    g_SoundDevice = nullptr;
    return true;
}

// The order of the tests matters. Exact small kinds come first, then the two flag bits, then the
// exact large kinds, and what is left is read as 7 + character. Kind 12 is thus character 5, and
// 0x1000003 is an effect repeated 3 times. A system sound tested after the last line would be
// taken for a character.
bool PlaySound(int32_t kind, int32_t id) {
    if (kind == kSoundBgm) return PlayBgmKind(id);
    if (kind == kSoundSe) return PlayRotatingSe(id);
    if (kind >= kSoundVoice0 && kind <= kSoundVoice2) return PlayFixedVoice(kind - kSoundVoice0, id);
    if (kind == kSoundSeCached) return PlayCachedSe(id);
    if (kind == kSoundSeSlot0) return PlaySlot0Forced(id);
    if ((kind & kSoundSeRepeat) != 0) return PlayRepeatedSe(id, KindOffset(kind, kSoundSeRepeat));
    if ((kind & kSoundCharVoice) != 0) return PlayCharVoiceKind(KindOffset(kind, kSoundCharVoice), id);
    for (int32_t i = 0; i < kSystemSoundCount; ++i)
        if (kind == kSystemSoundKinds[i]) return PlaySystemSound(i);
    if (kind == kSoundSeCachedReuse) return PlayCachedSeReuse(id);
    return PlayVoiceKind(KindOffset(kind, kSoundCharVoiceBase), id);
}

// The mask may combine channels: 0x22 frees slots 0 and 3. Empty channels are skipped, so stopping
// twice does no harm.
bool StopSoundChannels(uint32_t mask) {
    if ((mask & kVoiceBit) != 0 && g_VoiceBuffer != nullptr) {
        EndDecode(kVoiceDecoder);
        g_DecoderData[kVoiceDecoder].reset();
        ReleaseChannelBuffer(g_VoiceBuffer);
    }
    for (int32_t slot = 0; slot < kSeSlotCount; ++slot)
        if ((mask & kSlotBits[slot]) != 0) ReleaseChannelBuffer(g_SeSlots[slot]);
    if ((mask & kCachedBit) != 0) ReleaseChannelBuffer(g_CachedSeBuffer);
    // Keeps the buffer, unlike the other bits. If 0x2 is set as well, slot 0 was already freed
    // above and this step finds null.
    if ((mask & kSlot0MuteBit) != 0 && g_SeSlots[0] != nullptr) {
        platform::SetSoundBufferVolume(g_SeSlots[0], platform::kVolumeSilent);
        platform::StopSoundBuffer(g_SeSlots[0]);
    }
    return true;
}

bool StopBgm() {
    // Order matters: the decode ends before its data and its buffer are dropped, and the decoder
    // is closed after that.
    EndDecode(kBgmDecoder);
    g_DecoderData[kBgmDecoder].reset();
    ReleaseChannelBuffer(g_BgmBuffer);
    OggDecoderClose(kBgmDecoder);
    return true;
}

bool PlayCountdownSe() {
    if (g_CountdownSeBuffer != nullptr) Replay(g_CountdownSeBuffer, SeVolume());
    return true;
}

int32_t GetSeRotation() { return g_SeRotation; }

bool PlaySeSlot0() {
    if (g_SeSlots[0] != nullptr) platform::PlaySoundBuffer(g_SeSlots[0], false);
    return true;
}

bool LoadExtraSystemSe() {
    // While the pointer is null each call tries to load again; once it is filled, further calls
    // cost nothing.
    if (g_CountdownSeBuffer != nullptr) return true;
    g_CountdownSeBuffer = LoadSe(kCountdownEntry, SeVolume(), nullptr, kCountdownDecoderSlot);
    return true;
}

bool LoadSystemSeSet(int32_t first, int32_t second, int32_t third) {
    // Empties all five sounds, including hover and click, so LoadSystemSePair has to be called
    // after this and not before.
    ReleaseSystemSounds();
    if (!OpenArchive(SoundArchive::Se)) return true;
    const int32_t ids[3] = {first, second, third};
    for (int32_t i = 0; i < 3; ++i) LoadSystemSound(i, ids[i]);
    return true;
}

bool LoadSystemSePair(int32_t hover, int32_t click) {
    LoadSystemSound(3, hover);
    LoadSystemSound(4, click);
    return true;
}

// Makes the next request for the same voice load it again instead of replaying the buffer.
void ResetLastVoice() { g_LastVoice.id = -1; }
void ResetLastCharVoice() { g_LastCharVoiceId = 0; }

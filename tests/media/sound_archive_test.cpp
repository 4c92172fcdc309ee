// Sound-archive rows read by the digit rule and checked against the file; the raw loaders; the voice's auto wait.
#include "archive/system_files.h"
#include "media/sound_archive.h"
#include "platform/clock.h"
#include "media/sound_fixture.h"

namespace {

using sound_fixture::SoundTest;

// Builds sound archives whose index rows are hand-written hex digits, then reads them back through
// ReadSoundArchiveEntry, the raw PCM loaders and the playing functions. An entry's length is not
// stored but comes from the start of the row after it, so the bad rows cover both a wrong start
// and a wrong successor. The later tests follow the same data into sound buffers and check sizes,
// contents and the voice timer. They rely on the fixture's sound device and working folder, and
// release the buffers they are handed.
Bytes Digits(const char* text) { return Bytes(text, text + std::strlen(text)); }

// An Ogg archive of one entry whose rows are given as text: record 0 (24 bytes) and the start of record 1.
Bytes ArchiveWithRows(const std::string& row0, const std::string& next, size_t fileSize) {
    Bytes file = Digits("00000001");
    // The zeros complete record 1 after its 8-digit start, so the index takes 8 + 24 + 24 = 56
    // bytes and ends before 0x40, the lowest start used by the rows.
    std::string rows = row0 + next + "0000000000000000";
    file.insert(file.end(), rows.begin(), rows.end());
    // This pads or cuts: a size of 22 keeps the 8 count digits and only 14 of row 0's 24, which is
    // the truncated index.
    file.resize(fileSize, 0x55);
    return file;
}

class SoundArchiveTest : public SoundTest {};

TEST_F(SoundArchiveTest, RowsAreReadByTheDigitRuleAndChecked) {
    // A row gives the start and then the PCM size, 8 digits each. In the lower-case row the start
    // is 0x4a and the next start 0x5c, so the length is 0x12.
    const struct {
        const char* what;
        std::string row0, next;
        size_t fileSize;
        bool ok;
        uint32_t start, length, pcm;
    } cases[] = {
        {"good", "00000040000010000000abcd", "00000050", 0x60, true, 0x40, 0x10, 0x1000},
        {"lower-case letters", "0000004a000000ff00000000", "0000005c", 0x60, true, 0x4a, 0x12, 0xff},
        // 'A' reads as 17: 0x40 + 17 = 0x51, past the next start.
        {"upper-case letter reads wrong", "0000004A000010000000abcd", "00000050", 0x60, false, 0, 0, 0},
        // 'z' in the top digit wraps the value far past the end of the file.
        {"not a hex digit", "z0000040000010000000abcd", "00000050", 0x60, false, 0, 0, 0},
        {"past the end of the file", "00000040000010000000abcd", "00000070", 0x60, false, 0, 0, 0},
        {"descending", "00000050000010000000abcd", "00000040", 0x60, false, 0, 0, 0},
        {"empty entry", "00000050000010000000abcd", "00000050", 0x60, false, 0, 0, 0},
        {"PCM size over the cap", "0000004004000000000abcd0", "00000050", 0x60, false, 0, 0, 0},
        {"truncated index", "00000040000010", "", 22, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.Write("rows.odn", ArchiveWithRows(c.row0, c.next, c.fileSize));
        SoundFile file(platform::OpenFileRead("rows.odn"));
        ASSERT_TRUE(file);
        SoundArchiveEntry entry{};
        ASSERT_EQ(ReadSoundArchiveEntry(file.get(), 0, &entry), c.ok);
        if (c.ok) {
            EXPECT_EQ(entry.start, c.start);
            EXPECT_EQ(entry.length, c.length);
            EXPECT_EQ(entry.pcmBytes, c.pcm);
        }
        EXPECT_FALSE(ReadSoundArchiveEntry(file.get(), -1, &entry));
        EXPECT_FALSE(ReadSoundArchiveEntry(file.get(), 1, &entry)) << "the last row has no following start";
    }
}

TEST_F(SoundArchiveTest, ABadRowGivesNoBufferAndNoBox) {
    folder_.Write("data04.odn", ArchiveWithRows("0000004A000010000000abcd", "00000050", 0x60));
    // Compared as a difference, since the device may already hold buffers of its own.
    size_t before = platform::posix::LiveSoundBufferCount(g_SoundDevice);
    // PlaySound returns true for the unreadable row and for an entry the archive does not have: a
    // missing sound stays silent and does not stop the game.
    EXPECT_TRUE(PlaySound(kSoundSe, 0));
    EXPECT_TRUE(PlaySound(kSoundSe, 99));
    EXPECT_EQ(platform::posix::LiveSoundBufferCount(g_SoundDevice), before);
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(SoundArchiveTest, RawEntriesRepeatedNTimes) {
    std::vector<Bytes> entries = {Bytes{1, 0, 2, 0, 3, 0}, Bytes{9, 0, 8, 0}};
    folder_.Write("raw.odn", BuildRawSoundArchive(entries));
    const struct {
        int32_t id, n;
        size_t copies;
    } cases[] = {{0, 3, 3}, {0, 1, 1}, {0, 0, 1}, {1, -4, 1}, {1, 2, 2}};
    // A count below 1 still gives one copy, as 0 and -4 show; entry 0 with a count of 3 gives 6 x
    // 3 = 18 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        platform::SoundBuffer* b = LoadRepeatedPcmSoundBuffer(c.id, SoundFile(platform::OpenFileRead("raw.odn")), c.n);
        ASSERT_NE(b, nullptr);
        const Bytes& one = entries[size_t(c.id)];
        uint32_t size = 0;
        const uint8_t* memory = platform::LockSoundBuffer(b, &size);
        ASSERT_EQ(size, one.size() * c.copies);
        for (size_t k = 0; k < c.copies; ++k)
            EXPECT_TRUE(std::equal(one.begin(), one.end(), memory + k * one.size())) << k;
        platform::UnlockSoundBuffer(b);
        EXPECT_EQ(Info(b).pan, 0);
        platform::ReleaseSoundBuffer(b);
    }
    // Two entries are numbered 0 and 1, so 2 is the first one outside.
    EXPECT_EQ(LoadPcmSoundBuffer(2, SoundFile(platform::OpenFileRead("raw.odn"))), nullptr);
    // 6 bytes x 0x7FFFFFFF is about 12.9 billion, more than 32 bits hold, so the product must not
    // be formed in 32 bits before it is checked.
    EXPECT_EQ(LoadRepeatedPcmSoundBuffer(0, SoundFile(platform::OpenFileRead("raw.odn")), 0x7FFFFFFF), nullptr)
        << "a repeat past the size cap";
}

TEST_F(SoundArchiveTest, AVoiceInAutoModePushesTheAutoWaitPastItsEnd) {
    // 2 seconds of mono: 176,400 bytes, so the wait starts (176400 / 88200 + 1) x 1000 ms from now.
    folder_.Write("snd/data00.odn", BuildOggSoundArchive({sound_fixture::OggEntry(sound_fixture::Tone(2.0))}));
    const uint32_t now = platform::TimeGetTime();
    g_AutoActive = 1;
    g_AutoWaitVoice = 1;
    // An arbitrary value that shows whether PlaySound wrote the timer: it is replaced in the first
    // run and must survive the second, where g_AutoWaitVoice is off although auto mode is still
    // on.
    g_SoundSettings.autoTimerStart = 5;
    ASSERT_TRUE(PlaySound(kSoundVoice0, 0));
    EXPECT_EQ(g_SoundSettings.autoTimerStart, now + 3000u);
    g_AutoWaitVoice = 0;
    g_SoundSettings.autoTimerStart = 5;
    ASSERT_TRUE(PlaySound(kSoundVoice0, 0));
    EXPECT_EQ(g_SoundSettings.autoTimerStart, 5u);
    g_AutoActive = 0;
}

TEST_F(SoundArchiveTest, AnAmbientVoiceIsDecodedWholeBeforeItReturns) {
    platform::SoundBuffer* b = PlayAmbientSlotVoice(2, SoundFile(platform::OpenFileRead("data04.odn")), -500, 1);
    ASSERT_NE(b, nullptr);
    auto info = Info(b);
    // Published bytes equal to the buffer's size mean that no decoding is left for later; the
    // buffer comes back stopped, with the volume already applied.
    EXPECT_EQ(info.published, info.size);
    EXPECT_FALSE(info.playing);
    EXPECT_EQ(info.volume, -500);
    EXPECT_FALSE(g_DecoderData[kAmbientDecoder0 + 1]) << "its data is freed once decoded";
    platform::ReleaseSoundBuffer(b);
}

} // namespace

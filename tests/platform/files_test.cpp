// The file resolver: game names with backslashes and any letter case, and the paths it refuses.
#include "platform/files.h"
#include "platform/posix/posix.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Writes real files through folder_ and reads them back under the names a game would use, with
// backslashes and other letter case. ReadName gives a file's whole content, or "(none)" when the
// read fails, so an empty file and an absent one stay distinct. ServeFilesFromMemory puts a shared
// table in front of the folder, which stays in force until another call replaces it.
class FilesTest : public fixtures::InTempFolder {
protected:
    std::string ReadName(const char* path) {
        std::vector<uint8_t> bytes;
        if (!platform::ReadWholeFile(path, &bytes)) return "(none)";
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(FilesTest, ResolvesGameNamesWithoutCase) {
    folder_.WriteText("Snd/Data02.ODN", "voice");
    // This file and the next differ only in case, so the host's file system must keep both.
    // DATA00.ODN matches neither exactly and gets Data00.odn, since 'D' sorts before 'd'.
    folder_.WriteText("data00.odn", "lower");
    folder_.WriteText("Data00.odn", "exact");
    struct Case {
        const char* path;
        const char* content;
    } cases[] = {
        {"snd\\data02.odn", "voice"},    {"SND/DATA02.odn", "voice"},
        {".\\snd\\data02.odn", "voice"}, {"Data00.odn", "exact"}, // an exact name wins over one that differs in case
        {"data00.odn", "lower"},         {"DATA00.ODN", "exact"}, // otherwise the first of them in name order
        {"snd\\missing.odn", "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadName(c.path), c.content) << c.path;
}

TEST_F(FilesTest, RefusesPathsThatLeaveTheGameFolder) {
    // The file exists so that a resolver which merely dropped the parent step would find it and
    // fail the test.
    folder_.WriteText("inside.txt", "x");
    for (const char* path :
         {"..\\inside.txt", "data/../../etc/passwd", "/etc/passwd", "\\etc\\passwd", "C:\\windows\\win.ini", ""}) {
        std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead(path));
        EXPECT_EQ(file, nullptr) << path;
        // Opening for writing is tried as well, since it could create or change a file outside the
        // folder.
        std::unique_ptr<platform::File, platform::FileCloser> written(platform::OpenFileWrite(path));
        EXPECT_EQ(written, nullptr) << path;
    }
}

TEST_F(FilesTest, CreatesFoldersAndReplacesFilesWhole) {
    EXPECT_FALSE(platform::IsDirectory("data"));
    EXPECT_TRUE(platform::CreateDirectory("data"));
    EXPECT_TRUE(platform::IsDirectory("DATA"));
    EXPECT_TRUE(platform::WriteFileReplacing("data\\System.odn", "abc", 3));
    EXPECT_EQ(ReadName("DATA\\system.odn"), "abc");
    // The second content is shorter, so a leftover tail of "abc" would show. The folder's changed
    // case must still lead to the same file.
    EXPECT_TRUE(platform::WriteFileReplacing("Data\\System.odn", "de", 2));
    EXPECT_EQ(ReadName("data\\System.odn"), "de");
    EXPECT_FALSE(folder_.Exists("data/System.odn.tmp"));
    uint32_t size = 0;
    EXPECT_TRUE(platform::FindFileSize("data\\system.ODN", &size));
    EXPECT_EQ(size, 2u);
    EXPECT_FALSE(platform::FindFileSize("data\\none.odn", &size));
}

// The fuzz targets' files in memory read as the folder's would: sizes, seeks, bytes and the end, names in any case.
TEST_F(FilesTest, FilesServedFromMemoryReadLikeTheFolders) {
    folder_.WriteText("Data00.odn", "on disk");
    folder_.WriteText("other.odn", "other");
    const uint8_t bytes[] = {'m', 'e', 'm', 'o', 'r', 'y'};
    // Both names share one array; the size of 0 makes the second an empty file. Data00.odn is on
    // disk too, and the served one hides it.
    platform::posix::ServeFilesFromMemory({{"Data00.odn", bytes, sizeof bytes}, {"snd\\Data02.odn", bytes, 0}});
    EXPECT_EQ(ReadName("DATA00.ODN"), "memory");
    EXPECT_EQ(ReadName("snd/data02.odn"), "") << "an empty file is there, with nothing in it";
    EXPECT_EQ(ReadName("other.odn"), "other") << "names not served come from the folder";
    uint32_t size = 0;
    ASSERT_TRUE(platform::FindFileSize("data00.odn", &size));
    EXPECT_EQ(size, 6u);
    {
        // The inner block closes this file before the table is replaced below.
        std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead("Data00.odn"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(platform::GetFileSize(file.get()), 6u);
        // Offset 4 of "memory" is 'r'. Reading it leaves only 'y', so the request for 8 bytes
        // returns 1 and the next ReadByte gives -1.
        ASSERT_TRUE(platform::SeekFile(file.get(), 4));
        EXPECT_EQ(platform::ReadByte(file.get()), 'r');
        char rest[8] = {};
        EXPECT_EQ(platform::ReadFile(file.get(), rest, sizeof rest), 1u);
        EXPECT_EQ(rest[0], 'y');
        EXPECT_EQ(platform::ReadByte(file.get()), -1);
        ASSERT_TRUE(platform::SeekFile(file.get(), 100)) << "a seek past the end succeeds, as on disk";
        EXPECT_EQ(platform::ReadFile(file.get(), rest, sizeof rest), 0u);
        EXPECT_EQ(platform::WriteFile(file.get(), "x", 1), 0u) << "a served file is read-only";
    }
    // An empty table brings the folder's files back, and keeps the served ones out of later tests
    // in the same process.
    platform::posix::ServeFilesFromMemory({});
    EXPECT_EQ(ReadName("Data00.odn"), "on disk");
    EXPECT_EQ(ReadName("snd/data02.odn"), "(none)");
}

TEST(SjisToUtf8, ConvertsTextAndMarksBadBytes) {
    EXPECT_EQ(platform::SjisToUtf8(fixtures::Sjis("既に起動しています。")), "既に起動しています。");
    EXPECT_EQ(platform::SjisToUtf8("plain"), "plain");
    // 0x81 is a lead byte with its trail byte missing, and becomes a single question mark.
    EXPECT_EQ(platform::SjisToUtf8(std::string("a\x81", 2)), "a?");
}

} // namespace

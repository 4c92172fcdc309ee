// The file resolver: game names with backslashes and any letter case, and the paths it refuses.
#include "platform/files.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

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
    folder_.WriteText("inside.txt", "x");
    for (const char* path :
         {"..\\inside.txt", "data/../../etc/passwd", "/etc/passwd", "\\etc\\passwd", "C:\\windows\\win.ini", ""}) {
        std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead(path));
        EXPECT_EQ(file, nullptr) << path;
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
    EXPECT_TRUE(platform::WriteFileReplacing("Data\\System.odn", "de", 2));
    EXPECT_EQ(ReadName("data\\System.odn"), "de");
    EXPECT_FALSE(folder_.Exists("data/System.odn.tmp"));
    uint32_t size = 0;
    EXPECT_TRUE(platform::FindFileSize("data\\system.ODN", &size));
    EXPECT_EQ(size, 2u);
    EXPECT_FALSE(platform::FindFileSize("data\\none.odn", &size));
}

TEST(SjisToUtf8, ConvertsTextAndMarksBadBytes) {
    EXPECT_EQ(platform::SjisToUtf8(fixtures::Sjis("既に起動しています。")), "既に起動しています。");
    EXPECT_EQ(platform::SjisToUtf8("plain"), "plain");
    EXPECT_EQ(platform::SjisToUtf8(std::string("a\x81", 2)), "a?");
}

} // namespace

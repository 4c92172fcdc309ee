// The drives of the host and of the headless runner: the mount-table and label decoders, the kinds of mount, and
// the runner's drive list.
#include "platform/headless/headless.h"
#include "platform/posix/drives_host.h"

#include <gtest/gtest.h>

namespace {

using platform::DriveType;
using platform::posix::MountEntry;

// Feeds the decoders fixed text, so the results do not depend on the drives of the machine that
// runs the tests. A mount line decodes into a MountEntry, whose file system type and source then
// decide the drive type. Disk labels and the headless drive list have parsers of their own, tested
// apart from it.
TEST(MountInfo, DecodesItsFieldsAndEscapes) {
    MountEntry e;
    ASSERT_TRUE(platform::posix::DecodeMountInfoLine(
        "36 35 11:0 / /media/my\\040disc ro,nosuid shared:5 master:1 - iso9660 /dev/sr0 ro,utf8", &e));
    EXPECT_EQ(e.major, 11u);
    EXPECT_EQ(e.minor, 0u);
    // \040 is octal for 32, a space, which is escaped in the line because plain spaces separate
    // the fields.
    EXPECT_EQ(e.mountPoint, "/media/my disc");
    EXPECT_EQ(e.fsType, "iso9660");
    EXPECT_EQ(e.source, "/dev/sr0");
    // This line has no optional fields before the lone dash, so type and source must be found from
    // the dash and not by a fixed position.
    ASSERT_TRUE(platform::posix::DecodeMountInfoLine("1 0 8:1 / / rw - ext4 /dev/sda1 rw", &e));
    EXPECT_EQ(e.mountPoint, "/");
    EXPECT_EQ(e.source, "/dev/sda1");
    // In order: empty, no dash, no source, no colon in the device number, a major that is not a
    // number, and fields without the dash.
    const char* const bad[] = {"",
                               "1 0 8:1 / / rw",
                               "1 0 8:1 / / rw - ext4",
                               "1 0 81 / / rw - ext4 /dev/sda1 rw",
                               "1 0 x:1 / / rw - ext4 /dev/sda1 rw",
                               "1 0 8:1 / / rw ext4 /dev/sda1"};
    for (const char* line : bad) EXPECT_FALSE(platform::posix::DecodeMountInfoLine(line, &e)) << line;
    ASSERT_TRUE(platform::posix::DecodeMountInfoLine("1 0 8:1 / /a\\04 rw - ext4 /dev/sda1\\1 rw", &e));
    EXPECT_EQ(e.mountPoint, "/a\\04") << "a cut escape stays as it is";
}

TEST(MountInfo, CdRomByDeviceOrFileSystem) {
    struct Case {
        const char* fsType;
        const char* source;
        DriveType type;
    } cases[] = {{"iso9660", "/dev/loop3", DriveType::CdRom},
                 {"udf", "/dev/sdb", DriveType::CdRom},
                 {"ext4", "/dev/sr1", DriveType::CdRom},
                 {"tmpfs", "tmpfs", DriveType::Unknown},
                 {"proc", "proc", DriveType::Unknown}};
    // Either sign is enough: a disc file system on any source, as iso9660 on a loop device, or an
    // sr device with any file system.
    for (const Case& c : cases) {
        MountEntry e;
        e.fsType = c.fsType;
        e.source = c.source;
        EXPECT_EQ(platform::posix::ClassifyMount(e), c.type) << c.fsType << " " << c.source;
    }
}

TEST(DiskLabels, HexEscapesAreDecodedByteForByte) {
    EXPECT_EQ(platform::posix::DecodeLabelName("HOLMVELD"), "HOLMVELD");
    EXPECT_EQ(platform::posix::DecodeLabelName("MY\\x20DISC"), "MY DISC");
    // The two bytes form one Shift-JIS character and stay raw, with no conversion to UTF-8.
    EXPECT_EQ(platform::posix::DecodeLabelName("\\x82\\xa0"), "\x82\xa0");
    EXPECT_EQ(platform::posix::DecodeLabelName("A\\x2"), "A\\x2");
    EXPECT_EQ(platform::posix::DecodeLabelName("A\\xzz"), "A\\xzz");
}

TEST(HeadlessDrives, LinesOfPathTypeAndLabel) {
    std::vector<platform::DriveInfo> drives;
    std::string error;
    ASSERT_TRUE(platform::headless::ParseDrives(
        ". cdrom GAME\n/mnt/a fixed HOLM VELD\r\n\n/mnt/b removable\n/mnt/c unreadable\n", &drives, &error))
        << error;
    // Five lines give four drives, as the blank one is skipped.
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].root, ".");
    EXPECT_EQ(drives[0].type, DriveType::CdRom);
    // The label runs to the end of the line, inner space included, without the carriage return.
    EXPECT_EQ(drives[1].label, "HOLM VELD");
    EXPECT_EQ(drives[2].type, DriveType::Removable);
    EXPECT_EQ(drives[2].label, "");
    // "unreadable" stands for a CD-ROM drive whose label cannot be read.
    EXPECT_EQ(drives[3].type, DriveType::CdRom);
    EXPECT_FALSE(drives[3].labelReadable);
    EXPECT_FALSE(platform::headless::ParseDrives("/mnt/a floppy\n", &drives, &error));
    EXPECT_FALSE(platform::headless::ParseDrives("/mnt/a\n", &drives, &error));
}

} // namespace

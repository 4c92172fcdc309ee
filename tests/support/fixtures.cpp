/*
 * Gives tests two ways to drive the engine: from inside, by putting script texts into its globals
 * and calling a command handler, and from outside, by running the headless program as a child
 * process on a folder built here. TempFolder underlies both, as the game folder and as the place
 * RunHeadless captures output. WriteGame takes UTF-8 and passes it through Sjis before packing,
 * while LoadScriptText, ScreenScriptText and IndexedText take bytes as they stand.
 */
#include "support/fixtures.h"

#include "commands/command_table.h"
#include "lib/sjis.h"
#include "lib/system_ini_writer.h"
#include "platform/files.h"
#include "script/script_text.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace fixtures {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "advengine-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    char* made = mkdtemp(buffer.data());
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. On failure the path stays empty, which tells the destructor to remove nothing.
    EXPECT_NE(made, nullptr);
    path_ = made != nullptr ? made : "";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, const Bytes& bytes) const {
    // Parent folders are made first, so a name may include subfolders, such as "data/save00.odn".
    fs::create_directories(fs::path(File(name)).parent_path());
    ASSERT_TRUE(WriteBytesToFile(File(name), bytes)) << name;
}

void TempFolder::WriteText(const std::string& name, const std::string& text) const {
    Write(name, Bytes(text.begin(), text.end()));
}

bool TempFolder::Exists(const std::string& name) const { return fs::exists(File(name)); }

void InTempFolder::SetUp() {
    // The old folder is remembered before the switch; TearDown goes back to it before folder_ is
    // destroyed and its directory removed.
    previous_ = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(folder_.path()));
}

void InTempFolder::TearDown() { platform::SetCurrentFolder(previous_); }

std::string Sjis(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(Utf8ToSjis(utf8, &out)) << utf8;
    return out;
}

void WriteGame(const TempFolder& folder, const std::vector<std::string>& sysScripts,
               const std::vector<std::string>& advScripts, const std::string& title) {
    SystemIniFields ini;
    ini.title = Sjis(title);
    folder.Write("System.ini", BuildSystemIni(ini));
    std::vector<std::string> sys, adv;
    // A script's position in the vector becomes its number in the archive, so order matters and an
    // unused number needs an empty string.
    for (const std::string& s : sysScripts) sys.push_back(Sjis(s));
    for (const std::string& s : advScripts) adv.push_back(Sjis(s));
    folder.Write("data02.odn", BuildScriptArchive(sys));
    folder.Write("data03.odn", BuildScriptArchive(adv));
    // Start-up reads the prompt's artwork, entry 29 of the backgrounds: empty entries draw nothing.
    folder.Write("Data00.odn", BuildIndexedArchive(std::vector<Bytes>(30), OffsetBase::IndexEnd));
}

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}
} // namespace

RunResult RunHeadless(const std::vector<std::string>& args) {
    TempFolder capture;
    std::string outPath = capture.File("out.txt"), errPath = capture.File("err.txt");
    // The child sends its output to files rather than pipes, so the parent can simply wait: a long
    // trace cannot fill a pipe and block the child.
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        (void)out;
        (void)err;
        std::vector<char*> argv;
        std::string program = ADVENGINE_HEADLESS;
        argv.push_back(program.data());
        // execv wants writable char pointers; argv points into these copies, which therefore must
        // not be resized or moved before the call.
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and is reported as -1.
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(outPath), ReadAll(errPath)};
    return result;
}

ScreenScript ScreenScriptText(const std::string& text) {
    ScreenScript s;
    s.text.assign(text.begin(), text.end());
    return s;
}

int32_t RunCommand(const char* name, const std::vector<int32_t>& ints, const std::string& text) {
    // Value-initialised, so integer slots the caller does not give are 0; integers beyond
    // kArgIntSlots are dropped.
    CommandArguments args{};
    std::strncpy(args.name, name, kAdvNameLimit);
    for (size_t i = 0; i < ints.size() && i < size_t(kArgIntSlots); ++i) args.a[i] = ints[i];
    std::strncpy(args.s[0], text.c_str(), kArgStringSize - 1);
    AdvCommandHandler handler = FindAdvCommand(name);
    EXPECT_NE(handler, nullptr) << name;
    EXPECT_NE(handler, &CommandNotYetBuilt) << name;
    return handler != nullptr ? handler(args) : -1;
}

void LoadScriptText(uint8_t which, const std::string& bytes) {
    // Any value other than kAdvText fills the system text.
    ScriptText& text = which == kAdvText ? g_AdvScriptText : g_SysScriptText;
    text.bytes.assign(bytes.begin(), bytes.end());
    SelectScriptText(which);
}

std::string IndexedText(const std::vector<std::string>& scripts) {
    std::vector<Bytes> entries;
    entries.reserve(scripts.size());
    for (const std::string& s : scripts) entries.emplace_back(s.begin(), s.end());
    Bytes archive = BuildIndexedArchive(entries, OffsetBase::IndexEnd);
    return std::string(archive.begin(), archive.end());
}

RgbImage ReadPng(const std::string& path) {
    RgbImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return image;
    // Asking libpng for RGB makes it convert whatever the file holds, so the buffer has three
    // bytes a pixel, as RgbImage::At expects. Width and height are set only after the pixels are
    // read, so a failure at either step returns an image of size 0 x 0.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) return image;
    image.width = int32_t(png.width);
    image.height = int32_t(png.height);
    image.rgb = std::move(pixels);
    return image;
}

} // namespace fixtures

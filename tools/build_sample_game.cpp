// build-sample-game: turns sample/ (UTF-8 sources) into a game folder the engine runs.
#include "lib/archive_writer.h"
#include "lib/sjis.h"
#include "lib/system_ini_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool Fail(const std::string& why) {
    std::fprintf(stderr, "build-sample-game: %s\n", why.c_str());
    return false;
}

bool ReadText(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

// "key=value" lines; '#' starts a comment line.
bool ReadManifest(const fs::path& path, std::map<std::string, std::string>* values) {
    std::string text;
    if (!ReadText(path, &text)) return Fail("cannot read " + path.string());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) return Fail("bad manifest line: " + line);
        (*values)[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return true;
}

// Lines starting with "//" are the source's comments and are left out, so no marker byte hides in them.
std::string StripComments(const std::string& text) {
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
        out += line;
        out += "\r\n";
    }
    return out;
}

// Scripts are files NNN.txt in `folder`; a number with no file is an empty script.
bool ReadScripts(const fs::path& folder, std::vector<std::string>* scripts) {
    std::map<int, std::string> byNumber;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".txt") continue;
            int number = std::atoi(entry.path().stem().string().c_str());
            std::string utf8, sjis;
            if (!ReadText(entry.path(), &utf8)) return Fail("cannot read " + entry.path().string());
            if (!Utf8ToSjis(StripComments(utf8), &sjis))
                return Fail(entry.path().string() + " has text Shift-JIS cannot hold");
            byNumber[number] = sjis;
        }
    }
    int count = byNumber.empty() ? 0 : byNumber.rbegin()->first + 1;
    scripts->assign(size_t(count), std::string());
    for (auto& [number, text] : byNumber) (*scripts)[size_t(number)] = text;
    return true;
}

bool Build(const fs::path& sample, const fs::path& out) {
    std::map<std::string, std::string> manifest;
    if (!ReadManifest(sample / "game.txt", &manifest)) return false;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return Fail("cannot create " + out.string());

    SystemIniFields ini;
    if (!Utf8ToSjis(manifest["title"], &ini.title) || !Utf8ToSjis(manifest["string1"], &ini.string1))
        return Fail("the title must be Shift-JIS text");
    ini.sizeByte = uint8_t(std::atoi(manifest.count("size") ? manifest["size"].c_str() : "1"));
    for (int i = 0; i < 3; ++i)
        if (!Utf8ToSjis(manifest["label" + std::to_string(i)], &ini.labels[i])) return Fail("bad label");
    if (!WriteBytesToFile((out / "System.ini").string(), BuildSystemIni(ini))) return Fail("cannot write System.ini");

    std::vector<std::string> sys, adv;
    if (!ReadScripts(sample / "sys", &sys) || !ReadScripts(sample / "adv", &adv)) return false;
    if (!WriteBytesToFile((out / "data02.odn").string(), BuildScriptArchive(sys)) ||
        !WriteBytesToFile((out / "data03.odn").string(), BuildScriptArchive(adv)))
        return Fail("cannot write the script archives");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: build-sample-game SAMPLE_DIR OUT_DIR\n");
        return 2;
    }
    return Build(argv[1], argv[2]) ? 0 : 1;
}

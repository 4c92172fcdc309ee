// build-sample-game: turns sample/ (UTF-8 sources) into a game folder the engine runs.
#include "lib/archive_writer.h"
#include "lib/picture.h"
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

// The picture archives and how each is written.
struct PictureArchive {
    const char* name;
    bool withAlpha;
    OffsetBase base;
    bool raw; // frames back to back, no index and no packing
};
const PictureArchive kPictureArchives[] = {
    {"Data00.odn", false, OffsetBase::IndexEnd, false}, {"Data07.odn", false, OffsetBase::IndexEnd, false},
    {"data01.odn", true, OffsetBase::FileStart, false}, {"data08.odn", true, OffsetBase::FileStart, false},
    {"data09.odn", true, OffsetBase::FileStart, false}, {"data10.odn", false, OffsetBase::FileStart, true},
};

struct PictureRecipe {
    const PictureArchive* archive = nullptr;
    int entry = 0;
    Picture picture;
};

bool RecipeError(int line, const std::string& why) {
    return Fail("pictures.txt line " + std::to_string(line) + ": " + why);
}

// One drawing command of a recipe on the picture being made.
bool ApplyCommand(const std::vector<std::string>& w, Picture* p, int line) {
    auto number = [&](size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; };
    auto colour = [&](size_t i, Rgb* c) { return i < w.size() && ParseRgb(w[i], c); };
    Rgb a{}, b{};
    const std::string& kind = w[0];
    if (kind == "fill" && colour(1, &a)) {
        *p = MakePicture(p->width, p->height, a, uint8_t(w.size() > 2 ? number(2) : 255));
    } else if (kind == "gradient" && w.size() == 4 && colour(2, &a) && colour(3, &b)) {
        FillGradient(p, a, b, w[1] == "vertical");
    } else if (kind == "bands" && w.size() >= 3) {
        std::vector<Rgb> colours;
        for (size_t i = 2; i < w.size(); ++i) {
            if (!colour(i, &a)) return RecipeError(line, "bad colour " + w[i]);
            colours.push_back(a);
        }
        FillBands(p, colours, w[1] == "vertical");
    } else if (kind == "ellipse" && w.size() == 8 && colour(5, &a)) {
        DrawEllipse(p, number(1), number(2), number(3), number(4), a, uint8_t(number(6)), number(7));
    } else if (kind == "rect" && w.size() == 8 && colour(5, &a)) {
        DrawRect(p, number(1), number(2), number(3), number(4), a, uint8_t(number(6)), number(7));
    } else if (kind == "ramp" && w.size() == 2) {
        if (!FillRamp(p, w[1])) return RecipeError(line, "unknown ramp " + w[1]);
    } else {
        return RecipeError(line, "cannot read \"" + kind + "\"");
    }
    return true;
}

// "picture ARCHIVE ENTRY WIDTH HEIGHT" starts a picture (transparent in archives with alpha, else black); the
// indented lines after it draw on it.
bool ReadPictureRecipes(const fs::path& path, std::vector<PictureRecipe>* recipes) {
    std::string text;
    if (!ReadText(path, &text)) return true; // a sample without pictures
    std::istringstream lines(text);
    int line = 0;
    for (std::string row; std::getline(lines, row);) {
        ++line;
        if (size_t hash = row.find('#'); hash != std::string::npos) row.resize(hash);
        std::istringstream words(row);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "picture") {
            if (w.size() != 5) return RecipeError(line, "picture ARCHIVE ENTRY WIDTH HEIGHT");
            PictureRecipe recipe;
            for (const PictureArchive& a : kPictureArchives)
                if (w[1] == a.name) recipe.archive = &a;
            if (recipe.archive == nullptr) return RecipeError(line, "unknown archive " + w[1]);
            recipe.entry = std::atoi(w[2].c_str());
            int width = std::atoi(w[3].c_str()), height = std::atoi(w[4].c_str());
            if (recipe.entry < 0 || width <= 0 || height <= 0) return RecipeError(line, "bad size or entry");
            if (recipe.archive->raw && (width != 800 || height != 600))
                return RecipeError(line, "raw frames are 800 x 600");
            recipe.picture = MakePicture(width, height, Rgb{0, 0, 0}, recipe.archive->withAlpha ? 0 : 255);
            recipes->push_back(std::move(recipe));
        } else {
            if (recipes->empty()) return RecipeError(line, "a command before any picture");
            if (!ApplyCommand(w, &recipes->back().picture, line)) return false;
        }
    }
    return true;
}

bool WritePictureArchives(const std::vector<PictureRecipe>& recipes, const fs::path& out) {
    for (const PictureArchive& archive : kPictureArchives) {
        std::vector<Bytes> entries;
        for (const PictureRecipe& r : recipes) {
            if (r.archive != &archive) continue;
            if (entries.size() <= size_t(r.entry)) entries.resize(size_t(r.entry) + 1);
            if (archive.raw)
                entries[size_t(r.entry)] = r.picture.colour;
            else
                entries[size_t(r.entry)] = archive.withAlpha ? PackRunLength4(r.picture) : PackRunLength3(r.picture);
        }
        if (entries.empty()) continue;
        Bytes file;
        if (archive.raw) {
            for (const Bytes& e : entries) file.insert(file.end(), e.begin(), e.end());
        } else {
            file = BuildIndexedArchive(entries, archive.base);
        }
        if (!WriteBytesToFile((out / archive.name).string(), file))
            return Fail(std::string("cannot write ") + archive.name);
    }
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

    std::vector<PictureRecipe> pictures;
    return ReadPictureRecipes(sample / "pictures.txt", &pictures) && WritePictureArchives(pictures, out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: build-sample-game SAMPLE_DIR OUT_DIR\n");
        return 2;
    }
    return Build(argv[1], argv[2]) ? 0 : 1;
}

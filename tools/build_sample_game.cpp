// build-sample-game: turns sample/ (UTF-8 sources) into a game folder the engine runs.
#include "lib/archive_writer.h"
#include "lib/jpeg_movie_writer.h"
#include "lib/movie_writer.h"
#include "lib/picture.h"
#include "lib/save_slot_writer.h"
#include "lib/screen_script_writer.h"
#include "lib/sjis.h"
#include "lib/sound_archive_writer.h"
#include "lib/sound_encoder.h"
#include "lib/sound_synth.h"
#include "lib/system_ini_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Returns false so that callers can report and give up in one expression, as in `return Fail(...)`
// or `ok || Fail(...)`.
bool Fail(const std::string& why) {
    std::fprintf(stderr, "build-sample-game: %s\n", why.c_str());
    return false;
}

// Prints nothing on failure, because the callers differ: the manifest and files found by listing a
// folder must be readable, while a missing pictures.txt, sounds.txt, saves.txt or movies.txt just
// means the sample has none. Binary mode keeps carriage returns in the text.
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
        // The first '=' splits the line, so "title=a=b" sets title to "a=b". Nothing is trimmed,
        // so blanks around the sign belong to the key or the value, and a key given twice keeps
        // its last value.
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
        // A comment may be indented, but "//" after other text on a line stays in the script. Kept
        // lines are ended with CR LF, the last one too, even if the source did not end it.
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
        out += line;
        out += "\r\n";
    }
    return out;
}

// Scripts are files NNN.txt in `folder`; a number with no file is an empty script.
bool ReadScripts(const fs::path& folder, std::vector<std::string>* scripts) {
    // Folder listings come in no fixed order; the map sorts by number, so its last key gives the
    // archive's size.
    std::map<int, std::string> byNumber;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".txt") continue;
            // The number is read from the file's stem, so leading zeros do not matter, and a stem
            // that does not start with a number counts as script 0.
            int number = std::atoi(entry.path().stem().string().c_str());
            std::string utf8, sjis;
            if (!ReadText(entry.path(), &utf8)) return Fail("cannot read " + entry.path().string());
            if (!Utf8ToSjis(StripComments(utf8), &sjis))
                return Fail(entry.path().string() + " has text Shift-JIS cannot hold");
            byNumber[number] = sjis;
        }
    }
    // Files 000.txt and 003.txt give four scripts, of which 1 and 2 are empty. A missing or empty
    // folder gives none, which is not an error.
    int count = byNumber.empty() ? 0 : byNumber.rbegin()->first + 1;
    scripts->assign(size_t(count), std::string());
    for (auto& [number, text] : byNumber) (*scripts)[size_t(number)] = text;
    return true;
}

// The picture archives and how each is written (names.odn: the name plates SetNameSystem names, the base plate
// first, then one picture per speaker).
struct PictureArchive {
    // A recipe must spell the name exactly as here, capitals included, and the file is written
    // under the same name.
    const char* name;
    bool withAlpha;
    OffsetBase base;
    bool raw; // frames back to back, no index and no packing
};
// Recipes point at these elements and WritePictureArchives compares the addresses, so an element's
// identity matters and not just its name.
const PictureArchive kPictureArchives[] = {
    {"Data00.odn", false, OffsetBase::IndexEnd, false}, {"Data07.odn", false, OffsetBase::IndexEnd, false},
    {"data01.odn", true, OffsetBase::FileStart, false}, {"data08.odn", true, OffsetBase::FileStart, false},
    {"data09.odn", true, OffsetBase::FileStart, false}, {"data10.odn", false, OffsetBase::FileStart, true},
    {"names.odn", true, OffsetBase::FileStart, false},
};

// Capital letters of 5 x 7 cells, for the names on the name plates.
const char* const kLetterRows[26][7] = {
    {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
    {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "},
    {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"},
    {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "},
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"},
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "},
    {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### "},
    {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
    {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "},
    {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"},
    {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"},
    {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"},
    {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"},
    {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},
    {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "},
    {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"},
    {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"},
    {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "},
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},
    {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},
    {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "},
    {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "},
    {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"},
    {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "},
    {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"},
};

// `text` in capitals from (x, y), each cell a square of `scale` pixels, letters 6 cells apart; false for a
// character the letters do not have (a blank is a gap).
bool DrawLetters(Picture* p, int32_t x, int32_t y, int32_t scale, Rgb c, uint8_t alpha, const std::string& text) {
    // The position advances by index, blanks included: at scale 2 the third character starts 24
    // pixels right of x. Letters before an unknown character are already drawn when false is
    // returned, which does no harm here as ApplyCommand then fails the build.
    for (size_t i = 0; i < text.size(); ++i) {
        const char letter = text[i];
        if (letter == ' ') continue;
        if (letter < 'A' || letter > 'Z') return false;
        for (int32_t row = 0; row < 7; ++row)
            for (int32_t column = 0; column < 5; ++column)
                if (kLetterRows[letter - 'A'][row][column] == '#')
                    DrawRect(p, x + int32_t(i) * 6 * scale + column * scale, y + row * scale, scale, scale, c, alpha,
                             1);
    }
    return true;
}

// One picture on its way from pictures.txt to its archive. WriteSaves also looks these up, by
// archive name and entry, to make thumbnails.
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
    // A missing word or one that is not a number reads as 0, so the branches below check the word
    // count themselves where the count matters.
    auto number = [&](size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; };
    auto colour = [&](size_t i, Rgb* c) { return i < w.size() && ParseRgb(w[i], c); };
    // Filled by colour() inside the conditions, so a branch is entered only when its colours have
    // parsed.
    Rgb a{}, b{};
    const std::string& kind = w[0];
    // Command word, word count and colours are tested together, so a known command with a wrong
    // count or colour mostly ends in the "cannot read" error at the bottom. fill replaces the
    // whole picture and discards what was drawn before it; its alpha is optional and defaults to
    // 255.
    if (kind == "fill" && colour(1, &a)) {
        *p = MakePicture(p->width, p->height, a, uint8_t(w.size() > 2 ? number(2) : 255));
    } else if (kind == "gradient" && w.size() == 4 && colour(2, &a) && colour(3, &b)) {
        // Any word other than "vertical" selects the other direction without an error; bands does
        // the same.
        FillGradient(p, a, b, w[1] == "vertical");
    } else if (kind == "bands" && w.size() >= 3) {
        // bands takes any number of colours from the third word on, so they are checked one by one
        // here and a bad one can be named in the error.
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
    } else if (kind == "digits" && w.size() == 7 && colour(5, &a)) {
        DrawDigitCells(p, number(1), number(2), number(3), number(4), a, uint8_t(number(6)));
    } else if (kind == "letters" && w.size() == 7 && colour(4, &a)) {
        // The text is a single word because the row was split at blanks, so a name from a recipe
        // cannot contain a gap.
        if (!DrawLetters(p, number(1), number(2), number(3), a, uint8_t(number(5)), w[6]))
            return RecipeError(line, "letters are A to Z");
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
        // Cuts the row at a '#' anywhere, not just at its start, so colours cannot be written with
        // one.
        if (size_t hash = row.find('#'); hash != std::string::npos) row.resize(hash);
        std::istringstream words(row);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // The first word alone decides whether a row starts a picture or draws on the latest one;
        // indentation is not looked at.
        if (w[0] == "picture") {
            if (w.size() != 5) return RecipeError(line, "picture ARCHIVE ENTRY WIDTH HEIGHT");
            PictureRecipe recipe;
            for (const PictureArchive& a : kPictureArchives)
                if (w[1] == a.name) recipe.archive = &a;
            if (recipe.archive == nullptr) return RecipeError(line, "unknown archive " + w[1]);
            recipe.entry = std::atoi(w[2].c_str());
            int width = std::atoi(w[3].c_str()), height = std::atoi(w[4].c_str());
            // atoi gives 0 for text that is not a number, so a bad width or height is refused
            // here, while a bad entry word passes as entry 0.
            if (recipe.entry < 0 || width <= 0 || height <= 0) return RecipeError(line, "bad size or entry");
            // A raw archive has no index to record where frames begin or how large they are, so
            // its frames must all have the same size.
            if (recipe.archive->raw && (width != 800 || height != 600))
                return RecipeError(line, "raw frames are 800 x 600");
            // Alpha 0 lets the parts a recipe does not draw stay see-through in the archives that
            // store alpha.
            recipe.picture = MakePicture(width, height, Rgb{0, 0, 0}, recipe.archive->withAlpha ? 0 : 255);
            recipes->push_back(std::move(recipe));
        } else {
            // Commands go to the last picture in the list, so there must be one already.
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
            // The list grows to the highest entry named: a single picture at entry 5 gives six
            // entries, the first five empty. Recipes may come in any order, and a later one for
            // the same entry replaces the earlier.
            if (entries.size() <= size_t(r.entry)) entries.resize(size_t(r.entry) + 1);
            if (archive.raw)
                entries[size_t(r.entry)] = r.picture.colour;
            else
                entries[size_t(r.entry)] = archive.withAlpha ? PackRunLength4(r.picture) : PackRunLength3(r.picture);
        }
        // An archive that no recipe names is not written at all, rather than written empty.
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

// The raw-PCM archive of the repeated sound effect; the others hold Ogg Vorbis streams unless their sounds are raw.
constexpr const char* kRawSoundArchive = "data11.odn";

// The game names its sound archives with backslashes (snd\data03.odn); the folders are made lower case.
fs::path SoundArchivePath(const fs::path& out, std::string name) {
    // Movie files take the same path rules, through WriteMovies. Backslashes become slashes so
    // that subfolders are real folders, and the file name is lowered along with them:
    // "SND\Data03.odn" becomes snd/data03.odn under `out`.
    std::replace(name.begin(), name.end(), '\\', '/');
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out / name;
}

bool WriteSoundArchives(const fs::path& recipesPath, const fs::path& out) {
    std::string text, error;
    if (!ReadText(recipesPath, &text)) return true; // a sample without sounds
    std::vector<SoundRecipe> recipes;
    if (!ParseSoundRecipes(text, &recipes, &error)) return Fail(error);
    // Holds pointers into `recipes`, which must not grow or move while the archives are written.
    std::map<std::string, std::vector<const SoundRecipe*>> byArchive;
    for (const SoundRecipe& r : recipes) byArchive[r.archive].push_back(&r);
    for (const auto& [name, entries] : byArchive) {
        // The format belongs to the whole archive: one recipe marked raw makes all the sounds
        // beside it raw too, and then each of them must be mono.
        const bool raw = name == kRawSoundArchive ||
                         std::any_of(entries.begin(), entries.end(), [](const SoundRecipe* r) { return r->raw; });
        std::vector<OggSoundEntry> ogg;
        std::vector<Bytes> pcm;
        for (const SoundRecipe* r : entries) {
            // The entry number is the position in the archive, so numbers no recipe uses become
            // empty entries below the highest one.
            const size_t at = size_t(r->entry);
            if (raw) {
                if (r->sound.channels != 1) return Fail("raw sounds are mono");
                if (pcm.size() <= at) pcm.resize(at + 1);
                pcm[at] = Pcm16Bytes(ToPcm16(r->sound));
            } else {
                if (ogg.size() <= at) ogg.resize(at + 1);
                OggEncodeOptions options;
                // The serial identifies the Ogg stream. Taking it from the entry keeps it distinct
                // within the archive and the same from build to build.
                options.serial = int32_t(at) + 1;
                ogg[at].stream = EncodeOggVorbis(r->sound.samples, r->sound.channels, options);
                // The size of the sound once decoded to 16-bit samples, not of the stream: 22050
                // frames in stereo give 22050 * 2 * 2 = 88200 bytes.
                ogg[at].pcmBytes = uint32_t(r->sound.Frames() * size_t(r->sound.channels) * 2);
                if (ogg[at].stream.empty()) return Fail("cannot encode " + name + " entry " + std::to_string(at));
            }
        }
        const fs::path path = SoundArchivePath(out, name);
        std::error_code ec;
        // The error code is not looked at here; if the folder could not be made, the write that
        // follows fails and is reported.
        fs::create_directories(path.parent_path(), ec);
        if (!WriteBytesToFile(path.string(), raw ? BuildRawSoundArchive(pcm) : BuildOggSoundArchive(ogg)))
            return Fail("cannot write " + name);
    }
    return true;
}

// data06.odn from screen/NNN.txt, as the scripts are made: Shift-JIS, comments left out, indexed and scrambled.
bool WriteScreenScripts(const fs::path& folder, const fs::path& out) {
    if (!fs::is_directory(folder)) return true; // a sample without screen scripts
    // ReadScripts has already reported its own error when it returns false, so nothing more is
    // printed.
    std::vector<std::string> entries;
    if (!ReadScripts(folder, &entries)) return false;
    if (!WriteBytesToFile((out / "data06.odn").string(), BuildScreenScriptArchive(entries)))
        return Fail("cannot write data06.odn");
    return true;
}

// The name lists (*.lst): one name a line, in Shift-JIS, each line ended by a single LF as the game reads them.
bool WriteNameLists(const fs::path& sample, const fs::path& out) {
    // Looks at the sample folder itself, not its subfolders, and keeps each list's file name.
    for (const auto& entry : fs::directory_iterator(sample)) {
        if (entry.path().extension() != ".lst") continue;
        std::string utf8, sjis;
        if (!ReadText(entry.path(), &utf8)) return Fail("cannot read " + entry.path().string());
        // Removes carriage returns so that a source saved with CR LF still gives lines ended by LF
        // alone.
        std::erase(utf8, '\r');
        if (!Utf8ToSjis(utf8, &sjis)) return Fail(entry.path().string() + " has text Shift-JIS cannot hold");
        if (!WriteBytesToFile((out / entry.path().filename()).string(), Bytes(sjis.begin(), sjis.end())))
            return Fail("cannot write " + entry.path().filename().string());
    }
    return true;
}

// A thumbnail as the save menu shows it: 256 x 192 pixels taken from every third pixel of the screen-sized
// picture, from its bottom row and column 16 on.
Bytes ThumbnailOf(const Picture& picture) {
    Bytes thumbnail(size_t(256) * 192 * 3);
    // The last samples are row 3 * 191 = 573 and column 3 * 255 + 16 = 781, so the picture must be
    // at least 782 x 574. There is no check here: WriteSaves accepts only 800 x 600 pictures
    // before calling.
    for (int32_t i = 0; i < 192; ++i)
        for (int32_t j = 0; j < 256; ++j)
            for (int32_t c = 0; c < 3; ++c)
                thumbnail[(size_t(i) * 256 + size_t(j)) * 3 + size_t(c)] =
                    picture.colour[(size_t(3 * i) * size_t(picture.width) + size_t(3 * j + 16)) * 3 + size_t(c)];
    return thumbnail;
}

// saves.txt: "save SLOT YYYY-MM-DDTHH:MM:SS TITLE" and an indented "thumbnail ARCHIVE ENTRY" of a recipe picture.
bool WriteSaves(const fs::path& path, const std::vector<PictureRecipe>& pictures, const fs::path& out) {
    std::string text;
    if (!ReadText(path, &text)) return true; // a sample without saves
    std::istringstream lines(text);
    struct Save {
        int slot;
        SaveSlotContents contents;
    };
    // Saves are collected first and written after the whole file has been read, because a
    // thumbnail line comes after the save it belongs to. An error in the text therefore leaves no
    // save written.
    std::vector<Save> saves;
    for (std::string row; std::getline(lines, row);) {
        if (size_t hash = row.find('#'); hash != std::string::npos) row.resize(hash);
        std::istringstream words(row);
        std::string kind;
        if (!(words >> kind)) continue;
        if (kind == "save") {
            Save save{};
            std::string when, title;
            int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
            // The title is read as one word, so it ends at the first blank. The slot is limited to
            // 0 to 99 to fit the two digits of the file name.
            if (!(words >> save.slot >> when >> title) ||
                std::sscanf(when.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6 ||
                save.slot < 0 || save.slot > 99)
                return Fail("saves.txt: save SLOT YYYY-MM-DDTHH:MM:SS TITLE");
            // Eight 16-bit fields in the order of a Windows SYSTEMTIME, which has the day of the
            // week between month and day and the milliseconds last; both are left at 0, as the
            // source line gives neither.
            const int fields[8] = {year, month, 0, day, hour, minute, second, 0};
            for (int i = 0; i < 8; ++i) save.contents.time[i] = uint16_t(fields[i]);
            if (!Utf8ToSjis(title, &save.contents.title)) return Fail("saves.txt: the title must be Shift-JIS text");
            saves.push_back(save);
        } else if (kind == "thumbnail" && !saves.empty()) {
            std::string archive;
            // If the entry is missing it keeps -1, which matches no recipe because
            // ReadPictureRecipes refuses negative entries; the line then fails with the error
            // below.
            int entry = -1;
            words >> archive >> entry;
            const PictureRecipe* found = nullptr;
            // Runs through to the end so that the last match wins, the same picture
            // WritePictureArchives keeps when an entry is given twice.
            for (const PictureRecipe& r : pictures)
                if (r.archive->name == archive && r.entry == entry) found = &r;
            if (found == nullptr || found->picture.width != 800 || found->picture.height != 600)
                return Fail("saves.txt: no screen-sized picture " + archive + " " + std::to_string(entry));
            // Belongs to the most recent save line; a second thumbnail line for that save replaces
            // the first.
            saves.back().contents.thumbnail = ThumbnailOf(found->picture);
        } else {
            return Fail("saves.txt: cannot read \"" + kind + "\"");
        }
    }
    std::error_code ec;
    fs::create_directories(out / "data", ec);
    for (const Save& save : saves) {
        char name[32];
        // Slot 7 becomes save07.odn.
        std::snprintf(name, sizeof name, "save%02d.odn", save.slot);
        if (!WriteBytesToFile((out / "data" / name).string(), BuildSaveSlotFile(save.contents)))
            return Fail(std::string("cannot write data/") + name);
    }
    return true;
}

// movies.txt: "movie FILE mpeg1|lossless WIDTH HEIGHT FPS FRAMES [tone SECONDS HZ AMPLITUDE]", and "jpeg FILE"
// followed by indented "frames COUNT" lines, one a movie. Every frame is a test picture of its own colour.
bool WriteMovies(const fs::path& recipesPath, const fs::path& out) {
    std::string text;
    if (!ReadText(recipesPath, &text)) return true; // a sample without movies
    std::istringstream lines(text);
    // The JPEG movies gathered so far for jpegFile. "frames" lines add to them, and they are
    // written together once another kind of line or the end of the text shows that the file is
    // complete.
    std::vector<std::vector<Bytes>> jpegMovies;
    std::string jpegFile;
    // An empty jpegFile means nothing is waiting, which counts as success. Name and movies are
    // cleared even if the write failed, so the next jpeg line starts empty.
    auto flushJpeg = [&]() {
        if (jpegFile.empty()) return true;
        const fs::path path = SoundArchivePath(out, jpegFile);
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        const bool ok = WriteBytesToFile(path.string(), BuildJpegMovieFile(jpegMovies));
        jpegFile.clear();
        jpegMovies.clear();
        return ok || Fail("cannot write " + path.string());
    };
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        // Here '#' marks a comment only at the start of a line's first word; later in a line it is
        // read as part of the words.
        if (!(words >> kind) || kind[0] == '#') continue;
        // Handled before the flush below, since a frames line continues the open JPEG file instead
        // of ending it.
        if (kind == "frames") {
            int32_t count = 0;
            if (jpegFile.empty() || !(words >> count) || count < 1) return Fail("movies.txt: frames COUNT after jpeg");
            // Shifts the test pictures so that movies in one file start differently: the third
            // movie begins at picture 20. The shift is 10, so frame 10 of the first movie is the
            // same picture as frame 0 of the second.
            const int32_t seed = int32_t(jpegMovies.size()) * 10;
            std::vector<Bytes> frames;
            // One buffer serves the whole movie; it is painted again and encoded before the next
            // frame.
            std::vector<uint8_t> bgr(size_t(800) * 600 * 3);
            for (int32_t i = 0; i < count; ++i) {
                PaintTestFrame(seed + i, 800, 600, bgr.data());
                frames.push_back(EncodeJpegFrame(800, 600, bgr, 85));
            }
            jpegMovies.push_back(std::move(frames));
            continue;
        }
        // A jpeg or movie line ends the JPEG file before it, which must be written before jpegFile
        // takes a new name.
        if (!flushJpeg()) return false;
        if (kind == "jpeg") {
            if (!(words >> jpegFile)) return Fail("movies.txt: jpeg FILE");
            continue;
        }
        MovieSpec spec;
        std::string name, codec, extra;
        if (kind != "movie" ||
            !(words >> name >> codec >> spec.width >> spec.height >> spec.framesPerSecond >> spec.frameCount))
            return Fail("movies.txt: cannot read \"" + line + "\"");
        // Any codec word other than "lossless" selects MPEG-1 without an error.
        spec.codec = codec == "lossless" ? MovieCodec::Lossless : MovieCodec::Mpeg1;
        double seconds = 0, hertz = 0;
        int32_t amplitude = 0;
        // The tone is optional, but once a further word is present it must be "tone" with all
        // three numbers.
        if (words >> extra) {
            if (extra != "tone" || !(words >> seconds >> hertz >> amplitude))
                return Fail("movies.txt: tone SECONDS HZ AMPLITUDE");
            spec.sound = MakeStereoTone(seconds, hertz, amplitude);
        }
        const int32_t width = spec.width, height = spec.height;
        // Width and height are captured by value, so the painter does not depend on `spec`, the
        // object that holds it.
        spec.paint = [width, height](int32_t i, uint8_t* bgr) { PaintTestFrame(i, width, height, bgr); };
        const fs::path path = SoundArchivePath(out, name);
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::string error;
        if (!WriteMovie(path.string(), spec, &error)) return Fail(name + ": " + error);
    }
    // Writes the last JPEG file, which has no later line to trigger its flush.
    return flushJpeg();
}

// The help command's document, as it is: the game folder's readme.txt.
bool CopyReadme(const std::filesystem::path& sample, const std::filesystem::path& out) {
    std::error_code error;
    // Unlike the optional inputs, a sample without readme.txt fails the build. Passing an error
    // code keeps copy_file from throwing, so the failure goes through Fail.
    std::filesystem::copy_file(sample / "readme.txt", out / "readme.txt",
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error || Fail("readme.txt: " + error.message());
}

// Steps run in a fixed order and stop at the first failure; files written up to then stay in
// `out`. An existing output folder is accepted and is not emptied, so files from an earlier build
// remain unless they are overwritten.
bool Build(const fs::path& sample, const fs::path& out) {
    std::map<std::string, std::string> manifest;
    if (!ReadManifest(sample / "game.txt", &manifest)) return false;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return Fail("cannot create " + out.string());

    SystemIniFields ini;
    // Looking up a key the manifest lacks gives an empty string, so the error is about text that
    // cannot be converted and not about a missing title.
    if (!Utf8ToSjis(manifest["title"], &ini.title) || !Utf8ToSjis(manifest["string1"], &ini.string1))
        return Fail("the title must be Shift-JIS text");
    // A missing size means 1, which is why count is asked first: indexing alone would give an
    // empty text, and atoi would make that 0.
    ini.sizeByte = uint8_t(std::atoi(manifest.count("size") ? manifest["size"].c_str() : "1"));
    for (int i = 0; i < 3; ++i)
        if (!Utf8ToSjis(manifest["label" + std::to_string(i)], &ini.labels[i])) return Fail("bad label");
    if (!WriteBytesToFile((out / "System.ini").string(), BuildSystemIni(ini))) return Fail("cannot write System.ini");

    std::vector<std::string> sys, adv;
    // A missing sys or adv folder gives a list of no scripts, and its archive is still written.
    if (!ReadScripts(sample / "sys", &sys) || !ReadScripts(sample / "adv", &adv)) return false;
    if (!WriteBytesToFile((out / "data02.odn").string(), BuildScriptArchive(sys)) ||
        !WriteBytesToFile((out / "data03.odn").string(), BuildScriptArchive(adv)))
        return Fail("cannot write the script archives");

    std::vector<PictureRecipe> pictures;
    // The && chain keeps the order and skips the rest after a failure. The recipes must be read
    // before WritePictureArchives and WriteSaves, which both work from `pictures`.
    return ReadPictureRecipes(sample / "pictures.txt", &pictures) && WritePictureArchives(pictures, out) &&
           WriteSoundArchives(sample / "sounds.txt", out) && WriteScreenScripts(sample / "screen", out) &&
           WriteNameLists(sample, out) && WriteSaves(sample / "saves.txt", pictures, out) &&
           WriteMovies(sample / "movies.txt", out) && CopyReadme(sample, out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: build-sample-game SAMPLE_DIR OUT_DIR\n");
        return 2;
    }
    // Exit code 1 means the build failed, with the reason already on standard error, while 2 above
    // means wrong usage; SampleGameTest::SetUp requires 0.
    return Build(argv[1], argv[2]) ? 0 : 1;
}

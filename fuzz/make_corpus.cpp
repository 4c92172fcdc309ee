// make-fuzz-corpus: writes the fuzz targets' seed inputs with the project's own writers, into FOLDER/<target>/.
#include "lib/archive_writer.h"
#include "lib/jpeg_movie_writer.h"
#include "lib/picture.h"
#include "lib/save_slot_writer.h"
#include "lib/screen_script_writer.h"
#include "lib/sjis.h"
#include "lib/sound_archive_writer.h"
#include "lib/sound_encoder.h"
#include "lib/sound_synth.h"
#include "lib/system_files_writer.h"
#include "lib/system_ini_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set by Put and Sjis and never cleared, so one failure doesn't stop the run: the remaining seeds
// are still written, and main turns the flag into exit code 1 at the end.
bool g_Failed = false;

// Creates the folder on demand, so callers need no set-up. The error code is ignored because an
// existing folder is fine, and a folder that could not be made shows up as a failed write just
// below. An older seed of the same name is replaced only under the same folder, so names need to
// be unique per target, not overall.
void Put(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!WriteBytesToFile((folder / name).string(), bytes)) {
        std::fprintf(stderr, "make-fuzz-corpus: cannot write %s\n", (folder / name).c_str());
        g_Failed = true;
    }
}

// The bytes are exactly the string's characters with no NUL added, so a parser that runs past the
// last one gets no terminator from the seed.
void PutText(const fs::path& folder, const std::string& name, const std::string& text) {
    Put(folder, name, Bytes(text.begin(), text.end()));
}

// When the conversion fails, whatever is in out is still returned and the seed is still written;
// only the exit code tells that it is not the text asked for.
std::string Sjis(const std::string& utf8) {
    std::string out;
    if (!Utf8ToSjis(utf8, &out)) g_Failed = true;
    return out;
}

// One ordinary file, then variations on it: cut off, empty, too long, odd in its size fields, and
// not built by the writer at all.
void SystemIniSeeds(const fs::path& folder) {
    SystemIniFields typical;
    typical.string1 = "advengine";
    typical.title = Sjis("サンプルゲーム");
    typical.labels[0] = Sjis("ボイス");
    typical.labels[1] = "BGM";
    typical.labels[2] = "SE";
    Bytes typicalBytes = BuildSystemIni(typical);
    Put(folder, "typical", typicalBytes);
    // Keeps the first 20 bytes only, so the built file must be at least that long for the range to
    // be valid.
    Put(folder, "cut_short", Bytes(typicalBytes.begin(), typicalBytes.begin() + 20));

    Put(folder, "empty_fields", BuildSystemIni(SystemIniFields{}));

    // 60 and 70 characters are more than the 48 bytes that fuzz_system_ini allows for
    // g_SystemIniString1 and g_GameTitle, while labels of 48 stay well below their 256.
    SystemIniFields full;
    full.string1 = std::string(60, 'S');
    full.title = std::string(70, 'T');
    for (std::string& label : full.labels) label = std::string(48, 'L');
    Put(folder, "overlong_fields", BuildSystemIni(full));

    // Whatever the title and size fields say here, the target still demands a frame of 800x600.
    SystemIniFields small;
    small.title = "640";
    small.sizeByte = 0;
    small.digit = '1';
    Put(folder, "size_byte_zero", BuildSystemIni(small));

    // The literal is split because a hex escape takes in every hex digit after it: joined up, the
    // 9s would become part of the last \x7f. The result is 11 bytes.
    PutText(folder, "bad_length_digits",
            "12ab\x7f\x7f\x7f"
            "9999");
}

// An index whose script 0 starts after a preamble: the statements there run before any script's start.
Bytes IndexAfterPreamble(const std::string& preamble, const std::vector<std::string>& scripts) {
    // Offsets count from the end of the index, so the preamble sits at 0 and script 0 at
    // preamble.size(). For the call in StatementSeeds the preamble is 15 bytes and the scripts 19
    // and 57, which gives the records 00000000 0000000f, 00000001 00000022 and 00000002 0000005b.
    Bytes out;
    // A record is 16 characters, an eight-digit decimal number and an eight-digit hex offset. The
    // 17th byte of text only holds snprintf's NUL and is not copied out.
    auto record = [&out](uint32_t number, uint32_t offset) {
        char text[17];
        std::snprintf(text, sizeof text, "%08u%08x", number, offset);
        out.insert(out.end(), text, text + 16);
    };
    uint32_t offset = uint32_t(preamble.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
        record(uint32_t(i), offset);
        offset += uint32_t(scripts[i].size());
    }
    // One record more than there are scripts: its offset is the end of the last script, so each
    // script's length is the next offset minus its own.
    record(uint32_t(scripts.size()), offset);
    const std::string terminator = "00000000ffffffff";
    out.insert(out.end(), terminator.begin(), terminator.end());
    out.insert(out.end(), preamble.begin(), preamble.end());
    for (const std::string& s : scripts) out.insert(out.end(), s.begin(), s.end());
    return out;
}

// The first seeds are bare statements without an index; the last two wrap scripts in an index, one
// with the project's archive writer and one by hand for the preamble.
void StatementSeeds(const fs::path& folder) {
    PutText(folder, "set_background", "%SetBackGround(12,2);");
    PutText(folder, "signed_slots", "%Cmd(5,-3,7);");
    PutText(folder, "set_message", "%SetMessage(\"t\",255,255,255);");
    PutText(folder, "mixed", "free text #\r\n%Cmd(10-4,2);%Cmd(\"a\",\"b\",1);%Cmd();%Cmd(\"abc\";5);");
    PutText(folder, "checkpoints", "%CP_Start(\"12\",-2);%Cmd(1);%CP_Start(3);%CP_Start(1);");
    // The input ends inside the quoted text, with no closing quote, bracket or semicolon to stop
    // at.
    PutText(folder, "cut_in_text", "%Cmd(1,\"abc");
    // 400 characters of name, to go far beyond the length of the other statement names here.
    PutText(folder, "long_name", "%" + std::string(400, 'N') + "(1);");
    PutText(folder, "message_text", Sjis("%SetMessage(\"こんにちは\",1,2,3);#%Game_END(1);"));
    PutText(folder, "picture_parts",
            "%CreateFreeSpace(64,32);%SetFreeParts(0,700,590,64,32,8,0,0);%SetObjParts(0,-8,590,64,40,8,0,0,1,1);"
            "%MoveObjParts(900,-20,0,-3);%SetEffect(2,2,500);%EraseObjParts(1);%EraseFreeParts(2);");
    PutText(folder, "animations",
            "%LoadAnimeFile(0,4,40);%StartAnime(4,1,1);%Anime_SetFrame(1,200,1,0,0,0,0,8,8);%Anime_Srart(2,0,129);"
            "%Anime_Wait(2);%StartAnime(0,7,0);%StopAnime(4);%Anime_Setup(2,1);%StartPatrsEffect(99);");

    const std::string first =
        "%SetTitle(\"first\");%SetFlag(3);%GetFlag(3);#%Cmd(1);#%Cmd(2);%SetOmake(1,2);%EndSkip();";
    // Names script 0, the one before it, so the archive holds a reference backwards as well as the
    // forward one in load_from_preamble.
    const std::string second = "%CP_Start(1);%LoadScript(0);%EndSkip();";
    const std::vector<Bytes> scripts = {Bytes(first.begin(), first.end()), Bytes(second.begin(), second.end())};
    Put(folder, "indexed", BuildIndexedArchive(scripts, OffsetBase::IndexEnd));

    Put(folder, "load_from_preamble",
        IndexAfterPreamble("%LoadScript(1);",
                           {"%Cmd(0);%EndSkip();", "%SetFlag(2);%GetFlag(2);#%SetTitle(\"jumped\");#%EndSkip();"}));
}

void MovieScriptSeeds(const fs::path& folder) {
    PutText(folder, "line_block",
            "%InitializeLine();%MovieScript_SetSound(0,1,0,1,0,\"amb.odn\");%MovieScript_SetSound(1,0,3,0,31,\"a\");"
            "%InitializeLineEnd();%LineStart(0);%LineStart(3);%MovieScript_SetWait(3,1);%MovieScript_StopALL();");
    // Six flag statements follow the first Randmize, but a single statement follows the second
    // before the input ends.
    PutText(folder, "random_group",
            "%MovieScript_Randmize(3,2,9);%SetFlag(1);%SetFlag(2);%SetFlag(3);%SetFlag(4);%SetFlag(5);%SetFlag(6);"
            "%MovieScript_Randmize(2,1,12);%AddCount(1,1);");
    PutText(folder, "variant_loop",
            "%StartTempMovie();%MovieScript_SelectPlay(3,2);#%AddCount(1,1);%MovieScript_EndLoop();"
            "#%AddCount(2,1);%MovieScript_EndLoop();%MovieScript_EndPlay();%EndTempMovie();");
    PutText(folder, "pass_loop",
            "%SetScriptState(2,5,7);%RandScriptState(1,4,3,2);%MovieScript_SetReturnFrame(9);%MovieScript_Wait(100);"
            "%SetScriptPos(1);");
    // InitializeLine is repeated without any InitializeLineEnd, unlike in line_block, so the
    // blocks are still open when the text ends.
    PutText(folder, "nested", "%InitializeLine();%InitializeLine();%MovieScript_Randmize(1,1,0);%InitializeLine();");
}

// The pixel count is stored high byte first in two bytes, then 1 or 0 for alpha: 64 * 8 = 512
// pixels without alpha gives 02 00 00. A count above 65535 would lose its upper bits.
Bytes WithHeader(size_t pixels, bool alpha, const Bytes& packed) {
    Bytes out{uint8_t(pixels >> 8), uint8_t(pixels & 0xFF), uint8_t(alpha ? 1 : 0)};
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// The flat field gives long runs of equal pixels and the ellipse breaks them up. The radii are
// integer divisions, so a 4x4 picture still gets radius 1, but a side below 3 would get 0.
Picture Pattern(int32_t width, int32_t height) {
    Picture p = MakePicture(width, height, Rgb{10, 20, 30}, 0);
    DrawEllipse(&p, width / 2, height / 2, width / 3, height / 3, Rgb{200, 100, 50}, 255, 3);
    return p;
}

void RunLengthSeeds(const fs::path& folder) {
    Put(folder, "colour_runs", WithHeader(64 * 8, false, PackRunLength3(Pattern(64, 8))));
    Put(folder, "alpha_runs", WithHeader(16 * 16, true, PackRunLength4(Pattern(16, 16))));
    // 65535 is the largest count the header can hold, claimed here with only six bytes of packed
    // data behind it.
    Put(folder, "long_run", WithHeader(65535, false, {0x01, 1, 2, 3, 0xFF, 0xFF}));
    // The header promises 100 pixels of four bytes each, but just eight packed bytes follow, so
    // the data runs out long before the picture is full.
    Put(folder, "cut_short", WithHeader(100, true, {0x03, 1, 2, 3, 4, 0, 5, 9}));
}

// Archive seeds end with the entry numbers the target reads from its last bytes (each plus 8, two bytes).
Bytes WithNumbers(Bytes archive, const std::vector<int>& numbers) {
    // The low byte goes first, so 0 becomes 08 00 and 1 becomes 09 00. The archive is taken by
    // value, so the caller's copy stays without the tail.
    for (int n : numbers) {
        archive.push_back(uint8_t((n + 8) & 0xFF));
        archive.push_back(uint8_t((n + 8) >> 8));
    }
    return archive;
}

// The two whole archives differ in both respects at once: three-byte pixels with offsets from the
// index end, and four-byte pixels with offsets from the file start.
void ImageArchiveSeeds(const fs::path& folder) {
    Bytes relative =
        BuildIndexedArchive({PackRunLength3(Pattern(32, 4)), PackRunLength3(Pattern(8, 8))}, OffsetBase::IndexEnd);
    Put(folder, "relative", WithNumbers(relative, {0, 1, 0, 0, 1}));
    Bytes absolute =
        BuildIndexedArchive({PackRunLength4(Pattern(8, 8)), PackRunLength4(Pattern(4, 4))}, OffsetBase::FileStart);
    Put(folder, "absolute", WithNumbers(absolute, {1, 1, 0, 0, 0}));
    // 48 zeros make three index records of 16 characters, none of them the ffffffff record that
    // closes an index.
    Put(folder, "no_terminator", WithNumbers(Bytes(48, '0'), {0, 0, 0, 0, 0}));
}

// Sound seeds end with the entry number the target reads from its last byte (plus 4).
void SoundArchiveSeeds(const fs::path& folder) {
    // A quarter of a second of mono tone, encoded once and used for both Ogg seeds.
    SynthSound tone = MakeSilence(1, 0.25);
    AddTone(&tone, 0.0, 0.25, 440.0, 0.5);
    Bytes ogg = EncodeOggVorbis(tone.samples, 1);
    // The size beside the Ogg data is that of the decoded sound: two bytes per frame for 16-bit
    // mono. The second entry is empty, with size 0.
    Bytes archive = BuildOggSoundArchive({{ogg, uint32_t(tone.Frames() * 2)}, {{}, 0}});
    // 4 stands for entry 0, as the target's number is stored plus 4.
    archive.push_back(4);
    Put(folder, "ogg_archive", archive);
    Bytes stream = ogg;
    stream.push_back(4);
    Put(folder, "ogg_stream", stream);
    Bytes raw = BuildRawSoundArchive({Pcm16Bytes(ToPcm16(tone))});
    raw.push_back(4);
    Put(folder, "raw_archive", raw);
}

void SceneFileSeeds(const fs::path& folder) {
    Put(folder, "blink_entries",
        BuildScreenScriptArchive({BlinkIntervalEntry({30, 40, 35}), BlinkIntervalEntry({200, 5})}));
    PutText(folder, "name_list", "HARU\nYUKI\n");
    Bytes plates =
        BuildIndexedArchive({PackRunLength4(Pattern(16, 8)), PackRunLength4(Pattern(16, 8))}, OffsetBase::FileStart);
    // Appended behind the finished archive, so the offsets inside it, counted from the file start,
    // stay right.
    plates.insert(plates.end(), {3, 8, 2});
    Put(folder, "plate_archive", plates);
}

// The option file's size in the first byte, then the option file, then the flag file.
Bytes SystemFiles(const Bytes& options, const Bytes& flags) {
    // The size has a single byte, so an option file above 255 bytes would be split in the wrong
    // place by the target. For short_options the byte is 40, and 40 + 300 bytes follow.
    Bytes out = {uint8_t(options.size())};
    out.insert(out.end(), options.begin(), options.end());
    out.insert(out.end(), flags.begin(), flags.end());
    return out;
}

void SystemFileSeeds(const fs::path& folder) {
    // The same four bytes that fuzz_system_files puts into g_GameTitle before loading. Both
    // builders take the title as input, so the two places must change together.
    const std::string title = "Fz\x93\xc8";
    OptionFileFields fields;
    // Above the 0-20 range that the target requires after loading, so this seed exercises the
    // handling of a level out of range.
    fields.bgmLevel = 30;
    fields.windowColor[3] = 200;
    const Bytes options = BuildOptionFile(fields, title);
    FlagFileFields flags;
    flags.readFlags = {0, 43, 1025};
    flags.unlockFlags = {{0, 1}, {2, 1023}};
    const Bytes full = BuildFlagFile(flags, title);
    Put(folder, "both_whole", SystemFiles(options, full));
    Put(folder, "short_options",
        SystemFiles(Bytes(options.begin(), options.begin() + 40), Bytes(full.begin(), full.begin() + 300)));
    // All 70 bytes after the first go to the option file, which leaves Flag.odn empty.
    Put(folder, "options_without_colour", SystemFiles(Bytes(options.begin(), options.begin() + 70), {}));
    // Zero bytes, not even a size: the target then writes both files empty.
    Put(folder, "nothing", {});
}

// Unscrambled screen-script archives: menu entries with every kind of statement, blocks and a save's fields.
void ScreenScriptSeeds(const fs::path& folder) {
    // The second entry nests one condition in another and has a $ inside an IfOmake that is still
    // open; the fourth ends without any $.
    const std::vector<std::string> menus = {
        "%LoadFile(0,1);%SetMenu(10,20,64,24,0,0,3,0);%SetMenu_Flg(1,2,3,4,5,6,7,1,9);"
        "%SetMenu_Cnt(1,2,3,4,5,6,7,2,10,5);%SetPageButton(1,2,3,4,5,6,7,15);%SetExtraMenu(1,2,3,4,5,6,7,11,2,900);"
        "%SetValue(1,2,3,4,5,6,2,7,9);%SetObject(1,2,8,4,5,6,7);%SetObjectEx(1,2,3,4,5,6,8,99);$",
        "%IfCounter(0,5,3);%SetRbutton(4);%else;%IfFlag(1,0);%SetSkip(2);%endif;%endif;"
        "%IfLCounter(0,0,1);%LineSprite(0,0,799,479,1,2,3);%else;%LineSpriteEx(0,0,7,0,1,1,1);%endif;"
        "%IfOmake(1,2,0);$%endif;",
        "%RollAnime(5,1,2,30,4,700,6,8,3);%SelectAnime(5,1,2,30,4,0,6,8,4);%SetAnimeParts(1,2,3,4,0,0,0,0,0,3);"
        "%RollLink(9,1,2,3,4,5);%LinkPopUp(6,1,2,3,4,5,6);%LinkExtraMenu(7,5,1,10,100,200,30,40,8,9);"
        "%SetAnimeObject(100,200,64,40,48,96,10,30,0,10);%WriteObject(792,300,16,4,100,50,3);"
        "%SetTitleAnime(2,40,3,50,32,9);%ObjectFrame(1,2,3,4,5,6,7,8,9,31,2);$",
        "%SetFrame(1,2,3,4,5,6,7,9);%SetFile(11,12,10);%Anime_SetFrame(1,2,3,4,5,6,7,8,9);%QuickLoadMenu(4);"
        "%SetLoadMenu(40,120,3,2);%SetMovieModeMenu(1,2,3,4,5,6,12,7);%SetSymtemMenu(1,2,3,4,5,6,13);"
        "%SetMovieModeAutoMatic(1,2,3,4,5,6,7,8,9,14);",
    };
    std::vector<Bytes> entries;
    for (const std::string& menu : menus) entries.emplace_back(menu.begin(), menu.end());
    Put(folder, "menu_entries", BuildIndexedArchive(entries, OffsetBase::IndexEnd));
    // The second entry goes to the limits: 4294967295 and 2147483648 don't fit a signed 32-bit
    // number, 4294967200 would wrap to -96, and a 64-pixel window at 790,590 reaches beyond the
    // 800x600 frame.
    const std::string windows[] = {
        "%SetSelectWindow(1,96,100,600,64,0,0);%SetSelectWindow(2,96,200,600,64,0,64);"
        "%SetRollWindow(1,96,100,600,64,0,128);%SetReadedWindow(2,96,200,600,64,0,192);"
        "%SetMouseArea(96,100,600,64,1);%SetMouseArea(96,200,600,64,2);%SetSelectFont(1,120,116);$",
        "%SetSelectWindow(4,4294967295,2147483648,4000000000,7,799,599);%SetMouseArea(0,0,4294967295,4294967295,4);"
        "%SetRollWindow(4,790,590,64,64,780,580);%SetSelectFont(4,4294967200,600);%SetSelectWindow(9,1,1,1,1,1,1);$",
    };
    std::vector<Bytes> windowEntries;
    for (const std::string& window : windows) windowEntries.emplace_back(window.begin(), window.end());
    Put(folder, "select_windows", BuildIndexedArchive(windowEntries, OffsetBase::IndexEnd));
    // As with the windows, an ordinary layout comes first and one with values beyond the signed
    // 32-bit range second.
    const std::string layouts[] = {
        "%SetWindowPos(16,420,768,170,16,1,0,1);%SetWindowMenu_SAVE(10,20,72,20,160,172,161,194,1);"
        "%SetWindowMenu_ICON(760,560,24,24,96,300,0);%SetFontPosition(60,40);%SetNamePosition(30,400);"
        "%CreateSideMenu(700,0,100,600,600,0,1);%CreateSideParts(704,120,64,30,500,0);"
        "%SetSideMenu_Lock(720,60,32,20,300,300,400,410);%SideMenu_SAVE();%SideMenu_LOCK();"
        "%SetWindowParts(1,2,8,4,5,6,7);$",
        "%SetWindowSub(4294967295,2147483648,4000000000,7,799,0,0,0);%SetWindowMenu_QSAVE(790,590,64,64,780,0,0,0,1);"
        "%SetQSaveMessage(4294967200,600,128,22,0,599);%SetFontPosition(0,4294967295);%SetWindowParts(1,2,3,4,5,6,8);$",
    };
    std::vector<Bytes> layoutEntries;
    for (const std::string& layout : layouts) layoutEntries.emplace_back(layout.begin(), layout.end());
    Put(folder, "window_layouts", BuildIndexedArchive(layoutEntries, OffsetBase::IndexEnd));
    SaveSlotContents save;
    // The order is that of a Win32 SYSTEMTIME: the weekday stands between month and day and counts
    // from Sunday as 0, so 2 is a Tuesday. The other values sit at the top of their ranges, except
    // the milliseconds.
    const uint16_t time[8] = {2024, 12, 2, 31, 23, 59, 59, 0};
    std::copy(std::begin(time), std::end(time), save.time);
    save.title = Sjis("丘の上で");
    Put(folder, "save_slot", BuildSaveSlotFile(save));
}

// Saves of both formats with fields set, and a SaveMenuScript page.
void SaveSeeds(const fs::path& folder) {
    SaveSlotContents save;
    save.title = Sjis("第二章");
    // A reference into save, so the fields set through it go into both files below along with the
    // title.
    SaveRecord& r = save.record;
    r.sceneNumber = 1;
    r.commandCounter = 3;
    r.flags[2] = 1;
    r.window.kind = 0x11;
    r.windowStyle = 20 * 2 + 1;
    r.jpegBackground.kind = 2;
    r.jpegBackground.listSize[1] = 3;
    // Both records are filled by position, so the values follow the member order of EffectRecord
    // and FreePartsRecord; reordering either struct changes the seed without a compile error where
    // the types still fit.
    r.objectParts = EffectRecord{0, 0, 0, 0, 64, 32, 0, 2, 1, 0};
    r.freeParts = FreePartsRecord{0, 0, 0, 0, 20, 10, 255, 3, 1, 0};
    r.fontPosition.set = 1;
    Put(folder, "save_slot", BuildSaveSlotFile(save));
    Put(folder, "quick_save", BuildQuickSaveFile(save));
    const std::string page =
        "%SetSaveSysState(1,2,0,0,800,600,0,0,0);%SetLoadMenu(40,100,0,0);"
        "%SetPageButton(600,540,80,20,0,0,2,30);%ChangeMode(1,600,500,80,20,0,0);"
        "%CloseSaveSystem(700,560,60,20,0,0);%SetObject(1,2,3,4,5,6,7);%UpDataMenu(1,2,3,4,5,6,7);$";
    // Stored as bare text, without the index that the menu entries in ScreenScriptSeeds get.
    Put(folder, "save_menu", Bytes(page.begin(), page.end()));
}

// Small pictures keep the seeds small: frames of another size are read and skipped like any other.
void JpegMovieSeeds(const fs::path& folder) {
    // Both frames take 768 bytes, 16 * 16 * 3 and 32 * 8 * 3, but differ in shape. The second
    // one's values wrap at 256: byte 36 is 252 and byte 37 is 3.
    const std::vector<uint8_t> grey(size_t(16) * 16 * 3, 0x80);
    std::vector<uint8_t> bands(size_t(32) * 8 * 3);
    for (size_t i = 0; i < bands.size(); ++i) bands[i] = uint8_t(i * 7);
    const Bytes small = EncodeJpegFrame(16, 16, grey, 50);
    const Bytes wide = EncodeJpegFrame(32, 8, bands, 75);
    Put(folder, "one_movie", BuildJpegMovieFile({{small, wide}}));
    // The outer list holds movies and each inner one its frames: one, three and none, so the last
    // movie is empty.
    Put(folder, "three_movies", BuildJpegMovieFile({{small}, {wide, small, wide}, {}}));
}

} // namespace

// Returns 2 for wrong usage, 1 if any seed failed and 0 otherwise. The calls don't depend on each
// other's order; each has its own folder, which lets names such as cut_short and save_slot occur
// more than once.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-corpus FOLDER (fuzz/corpus)\n");
        return 2;
    }
    const fs::path root = argv[1];
    SystemIniSeeds(root / "fuzz_system_ini");
    StatementSeeds(root / "fuzz_statement");
    RunLengthSeeds(root / "fuzz_run_length");
    ImageArchiveSeeds(root / "fuzz_image_archive");
    SoundArchiveSeeds(root / "fuzz_sound_archive");
    SceneFileSeeds(root / "fuzz_scene_files");
    SystemFileSeeds(root / "fuzz_system_files");
    ScreenScriptSeeds(root / "fuzz_screen_script");
    SaveSeeds(root / "fuzz_saves");
    JpegMovieSeeds(root / "fuzz_jpeg_movie");
    MovieScriptSeeds(root / "fuzz_moviescript");
    return g_Failed ? 1 : 0;
}

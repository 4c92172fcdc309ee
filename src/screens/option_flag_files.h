// The option and flag files loaded into the game's state at start-up and saved from it.
#pragma once

// The two files are read apart, so a bad option file never costs the read flags.
struct SystemFilesResult {
    bool options; // false: missing, unreadable or shorter than 67 bytes (the defaults are to apply)
    bool flags;   // false: missing or unreadable
};
SystemFilesResult LoadSystemFiles();
// Writes both files, each replaced whole; true only when both landed. A file that was there but could not be
// read at the last load is left as it is (and counts as not written).
bool SaveSystemFiles();

// The option screen's Default values, used when the option file cannot be read.
void ApplyOptionDefaults();
// The values the option screen's Reset and Default buttons share.
void ApplySharedOptionDefaults();
// The Default button's values: the shared ones, the sound-effect level 12 and voices 0-20 on at 10.
void ApplyDefaultOptionValues();
// Read and unlock flags all clear, used when the flag file cannot be read.
void ApplyFlagDefaults();

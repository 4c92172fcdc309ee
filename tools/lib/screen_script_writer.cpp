#include "lib/screen_script_writer.h"

Bytes BuildScreenScriptArchive(const std::vector<std::string>& entries) {
    // The screen scripts share the script archives' container and scrambling.
    return BuildScriptArchive(entries);
}

std::string BlinkIntervalEntry(const std::vector<int>& intervals, const std::string& name) {
    std::string list;
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (i != 0) list += ',';
        list += std::to_string(intervals[i]);
    }
    return "%" + name + "(\"" + list + "\");\r\n$";
}

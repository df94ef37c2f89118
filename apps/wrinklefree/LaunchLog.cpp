/*
 * Routes log lines to memory or a file, and to the terminal when they are problems or verbose is
 * set. Until a file is open, write collects formatted lines in early; openFile then empties them
 * into the new file ahead of later ones. A failed open keeps them for another attempt.
 */
#include "LaunchLog.h"

#include <ostream>

namespace launcher {

namespace {
const char* levelName(platform::LogLevel level) {
    switch (level) {
    case platform::LogLevel::Info: return "info";
    case platform::LogLevel::Warning: return "warning";
    case platform::LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

std::filesystem::path LaunchLog::fileIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "wrinklefree.log";
}

bool LaunchLog::openFile(const std::filesystem::path& file, std::string& error) {
    out.close();
    filePath.clear();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // A successful open also clears the stream's error flags, which writes or a close without an
    // open file have set.
    out.open(file, std::ios::out | std::ios::trunc);
    if (!out) {
        error = "the log file " + file.string() + " cannot be written";
        return false;
    }
    filePath = file;
    for (const std::string& line : early) out << line << '\n';
    early.clear();
    out.flush();
    return true;
}

void LaunchLog::write(platform::LogLevel level, std::string_view text) {
    // At 1000 held lines the newest are dropped, so the start of the run survives.
    if (!out.is_open() && early.size() < earlyLimit)
        early.push_back(std::string("[") + levelName(level) + "] " + std::string(text));
    if (out) {
        out << '[' << levelName(level) << "] " << text << '\n';
        // Problems reach the disk at once, in case the next thing the game does is crash.
        if (level != platform::LogLevel::Info) out.flush();
    }
    if (verbose || level != platform::LogLevel::Info)
        terminal << '[' << levelName(level) << "] " << text << '\n' << std::flush;
}

} // namespace launcher

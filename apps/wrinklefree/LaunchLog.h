#pragma once
// LaunchLog: where the engine's lines go when the game runs in a window. Every line goes to
// the log file (pointer events, haptics, everything); the terminal shows only warnings and
// errors unless the player asked for --verbose. Attach it through EngineSettings::logSinks so
// that it sees the engine's very first line; it must outlive the engine. Lines written before
// the file is opened are kept and go into it first, so the file can wait until the window is
// known to be there (a run that falls back to headless leaves no file). Main thread only.

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace launcher {

class LaunchLog : public platform::LogSink {
public:
    LaunchLog(std::ostream& terminal, bool verbose) : terminal(terminal), verbose(verbose) {}

    /// Starts the log file afresh (its folder is made if missing) with the lines kept so far.
    /// False, with a reason, when it cannot be written; the terminal echo works either way.
    bool openFile(const std::filesystem::path& file, std::string& error);
    const std::filesystem::path& file() const { return filePath; }

    void write(platform::LogLevel level, std::string_view text) override;

    /// The log file's name inside a data folder.
    static std::filesystem::path fileIn(const std::filesystem::path& dataFolder);

private:
    std::ostream& terminal;
    bool verbose;
    std::ofstream out;
    std::filesystem::path filePath;
    std::vector<std::string> early; // lines before the file, up to earlyLimit
    static constexpr std::size_t earlyLimit = 1000;
};

} // namespace launcher

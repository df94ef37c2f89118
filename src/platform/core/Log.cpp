/*
 * Writes each log line to stderr when echo is on, then to the sinks in the order they were added,
 * and searches captured lines. Sinks are held as plain pointers, so each must be removed before it
 * dies.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void Log::write(LogLevel level, std::string_view text) {
    // A string_view need not end in a zero byte, so the length is passed as the precision, which
    // printf takes as an int.
    if (echo) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
    for (LogSink* sink : sinks) sink->write(level, text);
}

// Adding a sink twice keeps one entry, so it hears each line once.
void Log::addSink(LogSink* sink) {
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink) { std::erase(sinks, sink); }

bool CapturingLogSink::contains(std::string_view fragment) const { return count(fragment) > 0; }

bool CapturingLogSink::contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(captured.begin(), captured.end(), [&](const Line& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int CapturingLogSink::count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(captured.begin(), captured.end(), [&](const Line& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

} // namespace platform

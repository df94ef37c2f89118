#pragma once
// Log: the engine's diagnostic lines (information, warning, error).
//
// Contract: one Log per Engine (no global). Lines go to every attached sink in the order
// they were written; with echo on (the default) they also go to stderr. Main thread only.
// Sinks are not owned; detach a sink before it dies.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// Receives every line written to a Log it is attached to.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    explicit Log(bool echoToStderr = true, std::vector<LogSink*> initialSinks = {})
        : sinks(std::move(initialSinks)), echo(echoToStderr) {}

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void addSink(LogSink* sink);
    void removeSink(LogSink* sink);
    void setEcho(bool on) { echo = on; }

private:
    std::vector<LogSink*> sinks;
    bool echo;
};

/// A sink that keeps every line, for tests: `contains("PointerDown")`.
class CapturingLogSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    void write(LogLevel level, std::string_view text) override { captured.push_back({level, std::string(text)}); }
    const std::vector<Line>& lines() const { return captured; }
    /// True when some line (of the level, if given) contains `fragment`.
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { captured.clear(); }

private:
    std::vector<Line> captured;
};

/// Attaches a capturing sink for the life of the scope (tests).
class ScopedLogCapture : public CapturingLogSink {
public:
    explicit ScopedLogCapture(Log& log) : target(log) { target.addSink(this); }
    ~ScopedLogCapture() override { target.removeSink(this); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

private:
    Log& target;
};

} // namespace platform

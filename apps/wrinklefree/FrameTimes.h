#pragma once
// FrameTimes: the window's real frame interval, frame by frame, for --frame-times FILE. Each
// line is the part of the game the frame belonged to (title, ironing, closet, complete; advert
// while an advert shows, whatever the part under it) and the milliseconds since the frame
// before, measured on the wall clock just before each engine frame, so presentation and
// pacing are in it. Written when the object goes. Main thread only.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace launcher {

class FrameTimes {
public:
    explicit FrameTimes(std::filesystem::path file) : file(std::move(file)) {}
    ~FrameTimes();
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    /// Call before every engine frame.
    void beforeFrame(platform::Engine& engine);

    /// The phase a frame of `engine`'s game belongs to.
    static const char* phase(platform::Engine& engine);

private:
    struct Sample {
        const char* phase;
        float ms;
    };
    std::filesystem::path file;
    std::vector<Sample> samples;
    std::chrono::steady_clock::time_point last{};
    bool started = false;
};

} // namespace launcher

#pragma once
// PngFile: frames and textures to and from PNG files (screenshots, and tests reading them back).
//
// Contract: pixels are RGBA8 rows from the bottom (the engine's and OpenGL's order); the
// file is written top row first as PNG wants, in opaque RGB (as a screen shows it; it reads
// back with alpha 255). Failures are soft: false / nullopt, with the reason in `error` when
// given. Any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

struct PixelImage {
    int width = 0;
    int height = 0;
    /// Bottom row first, width * height pixels.
    std::vector<Rgba8> pixels;

    Rgba8 at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

class PngFile {
public:
    /// Writes the image opaque (alpha 255), so a screenshot never shows through.
    static bool write(const std::filesystem::path& file, const PixelImage& image, std::string* error = nullptr);
    static std::optional<PixelImage> read(const std::filesystem::path& file, std::string* error = nullptr);
};

} // namespace platform

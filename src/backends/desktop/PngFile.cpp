/*
 * Moves images between memory and PNG files through stb, turning the rows over in both directions
 * because PNG starts at the top and PixelImage at the bottom. Both ways rely on stb's own global
 * flip settings being off, or the rows would be turned twice.
 */
#include "backends/desktop/PngFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace platform {

bool PngFile::write(const std::filesystem::path& file, const PixelImage& image, std::string* error) {
    // The pixel count has to match the size exactly, since the loops below index by width and
    // height alone.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        if (error) *error = "the image has no pixels";
        return false;
    }
    // Frames are opaque: colour only, which also keeps the files small enough to commit.
    std::vector<unsigned char> flipped(image.pixels.size() * 3);
    const auto w = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        // For a height of 4, file row 0 comes from image row 3.
        const std::size_t src = static_cast<std::size_t>(image.height - 1 - y) * w;
        unsigned char* row = flipped.data() + static_cast<std::size_t>(y) * w * 3;
        for (std::size_t x = 0; x < w; ++x) {
            const Rgba8 p = image.pixels[src + x];
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
    }
    const std::string name = file.string();
    // The last argument is the length of a row in bytes; the rows are packed without padding.
    if (stbi_write_png(name.c_str(), image.width, image.height, 3, flipped.data(), image.width * 3) == 0) {
        if (error) *error = "could not write " + name;
        return false;
    }
    return true;
}

std::optional<PixelImage> PngFile::read(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, channels = 0;
    const std::string name = file.string();
    // Asking for 4 channels makes stb expand every format to RGBA, with alpha 255 where the file
    // has none; the file's own channel count goes unused.
    unsigned char* data = stbi_load(name.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "could not read " + name + ": " + stbi_failure_reason();
        return std::nullopt;
    }
    PixelImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p =
                data +
                (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = {
                p[0], p[1], p[2], p[3]};
        }
    // stb owns the decoded buffer, so it is released once the pixels are copied.
    stbi_image_free(data);
    return image;
}

} // namespace platform

/*
 * Mirrors engine textures into GL textures and refreshes them on demand. `prepare` finds or makes
 * the entry, binds it, settles sampling and storage, then hands the changed rectangle to `upload`,
 * which also refreshes the mip levels of smooth textures. The helpers act on whatever texture is
 * bound, so they rely on `prepare` having bound the entry first. Entries hold weak references and
 * so never keep an engine texture alive.
 */
#include "backends/desktop/GlTextureCache.h"

#include <algorithm>

#include "backends/desktop/GlApi.h"

namespace platform {

GlTextureCache::~GlTextureCache() {
    for (auto& [id, entry] : entries) glDeleteTextures(1, &entry.name);
}

// `rect` must lie inside the texture, because the source pointer is computed from it unchecked.
// The counters cover level 0 only, not the mip texels sent along with it.
void GlTextureCache::upload(Entry& entry, Texture& texture, const PixelRect& rect) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Source rows are a full texture wide even when `rect` is narrower. In a 256-wide texture, a
    // rect at (10, 2) starts at texel 2 * 256 + 10 = 522, and each next row is 256 further on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width());
    const Rgba8* first = texture.pixels().data() +
                         static_cast<std::size_t>(rect.y) * static_cast<std::size_t>(texture.width()) +
                         static_cast<std::size_t>(rect.x);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
    // Back to tightly packed rows, which the full-level uploads in `updateMipLevels` count on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (entry.filter == TextureFilter::Bilinear) {
        const bool whole = rect.x == 0 && rect.y == 0 && rect.width == entry.width && rect.height == entry.height;
        // The driver rebuilds every level from the whole texture, which costs more than the
        // rest of the frame on a software rasteriser when a mask is painted every frame.
        if (whole && entry.levels.empty())
            glGenerateMipmap(GL_TEXTURE_2D);
        else
            updateMipLevels(entry, texture, rect);
    }
    ++counters.uploads;
    counters.texelsUploaded += static_cast<std::uint64_t>(rect.width) * static_cast<std::uint64_t>(rect.height);
    counters.lastUpload = rect;
}

// Halves the image level by level on the CPU, recomputing only the texels under `rect`, which
// shrinks along with the levels. Each level is averaged from the one before it, so the order
// matters.
void GlTextureCache::updateMipLevels(Entry& entry, const Texture& texture, PixelRect rect) {
    const bool first = entry.levels.empty();
    // With no levels in memory yet, a partial update would have nothing valid around it, so the
    // whole chain is built.
    if (first) rect = {0, 0, entry.width, entry.height};
    const Rgba8* above = texture.pixels().data();
    int aboveW = entry.width, aboveH = entry.height;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t level = 0; aboveW > 1 || aboveH > 1; ++level) {
        // Sizes round down but stay at least 1: 5 x 3 gives 2 x 1, then 1 x 1, where the loop
        // ends.
        const int w = std::max(aboveW / 2, 1), h = std::max(aboveH / 2, 1);
        if (first) entry.levels.emplace_back(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        std::vector<Rgba8>& out = entry.levels[level];
        const int x0 = rect.x / 2, y0 = rect.y / 2;
        // The start rounds down and the end up, so partly touched blocks are included: columns 5
        // to 7 give x0 = 2 and x1 = 4, texels 2 and 3. The clamp to `w` matters for odd widths.
        const int x1 = std::min((rect.x + rect.width + 1) / 2, w), y1 = std::min((rect.y + rect.height + 1) / 2, h);
        // Clamped because a side already down to 1 texel has no second row or column to average.
        auto at = [&](int x, int y) {
            return above[static_cast<std::size_t>(std::min(y, aboveH - 1)) * static_cast<std::size_t>(aboveW) +
                         static_cast<std::size_t>(std::min(x, aboveW - 1))];
        };
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba8 a = at(2 * x, 2 * y), b = at(2 * x + 1, 2 * y), c = at(2 * x, 2 * y + 1),
                            d = at(2 * x + 1, 2 * y + 1);
                auto mean = [](int p, int q, int r, int s) {
                    // Adding 2 rounds to nearest: 1, 2, 2, 2 gives 9 / 4 = 2, where plain division
                    // would give 1.
                    return static_cast<std::uint8_t>((p + q + r + s + 2) / 4);
                };
                out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = {
                    mean(a.r, b.r, c.r, d.r), mean(a.g, b.g, c.g, d.g), mean(a.b, b.b, c.b, d.b),
                    mean(a.a, b.a, c.a, d.a)};
            }
        const auto glLevel = static_cast<GLint>(level + 1);
        if (first) {
            glTexImage2D(GL_TEXTURE_2D, glLevel, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        } else if (x1 > x0 && y1 > y0) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
            glTexSubImage2D(GL_TEXTURE_2D, glLevel, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                            out.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x0));
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        rect = {x0, y0, x1 - x0, y1 - y0};
        // Stays valid when `levels` grows, since moving the inner vectors keeps their pixel
        // storage in place.
        above = out.data();
        aboveW = w;
        aboveH = h;
    }
}

void GlTextureCache::applySampling(Entry& entry, const Texture& texture) {
    entry.wrap = texture.wrap();
    entry.filter = texture.filter();
    entry.levels.clear(); // a point-sampled texture's levels are not kept up to date
    const GLint wrap = entry.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool smooth = entry.filter == TextureFilter::Bilinear;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
}

unsigned GlTextureCache::prepare(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    auto [it, fresh] = entries.try_emplace(texture->id());
    Entry& entry = it->second;
    if (fresh) {
        entry.source = texture;
        glGenTextures(1, &entry.name);
    }
    glBindTexture(GL_TEXTURE_2D, entry.name);
    // Comes before any upload, because `upload` decides from `entry.filter` whether mip levels are
    // needed.
    if (fresh || entry.wrap != texture->wrap() || entry.filter != texture->filter()) applySampling(entry, *texture);
    if (fresh || entry.width != texture->width() || entry.height != texture->height()) {
        entry.width = texture->width();
        entry.height = texture->height();
        entry.levels.clear();
        // Allocates storage only; the full upload below fills it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The result is dropped on purpose: the full upload covers it, and leaving it pending
        // would send those pixels again next time.
        texture->takeDirtyRect();
        upload(entry, *texture, {0, 0, entry.width, entry.height});
    } else if (auto dirty = texture->takeDirtyRect()) {
        // Clipped so that `upload` never reads outside the pixel array.
        const PixelRect inside = dirty->intersected({0, 0, entry.width, entry.height});
        if (!inside.empty()) upload(entry, *texture, inside);
    }
    return entry.name;
}

void GlTextureCache::collectGarbage() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            // `erase` returns the next entry, so the loop advances by itself only when nothing was
            // removed.
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform

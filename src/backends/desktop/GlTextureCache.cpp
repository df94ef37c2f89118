#include "backends/desktop/GlTextureCache.h"

#include <epoxy/gl.h>

namespace platform {

GlTextureCache::~GlTextureCache() {
    for (auto& [id, entry] : entries) glDeleteTextures(1, &entry.name);
}

void GlTextureCache::upload(Entry& entry, Texture& texture, const PixelRect& rect) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width());
    const Rgba8* first = texture.pixels().data() +
                         static_cast<std::size_t>(rect.y) * static_cast<std::size_t>(texture.width()) +
                         static_cast<std::size_t>(rect.x);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (entry.filter == TextureFilter::Bilinear) glGenerateMipmap(GL_TEXTURE_2D);
    ++counters.uploads;
    counters.texelsUploaded += static_cast<std::uint64_t>(rect.width) * static_cast<std::uint64_t>(rect.height);
    counters.lastUpload = rect;
}

void GlTextureCache::applySampling(Entry& entry, const Texture& texture) {
    entry.wrap = texture.wrap();
    entry.filter = texture.filter();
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
    if (fresh || entry.wrap != texture->wrap() || entry.filter != texture->filter()) applySampling(entry, *texture);
    if (fresh || entry.width != texture->width() || entry.height != texture->height()) {
        entry.width = texture->width();
        entry.height = texture->height();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        texture->takeDirtyRect();
        upload(entry, *texture, {0, 0, entry.width, entry.height});
    } else if (auto dirty = texture->takeDirtyRect()) {
        const PixelRect inside = dirty->intersected({0, 0, entry.width, entry.height});
        if (!inside.empty()) upload(entry, *texture, inside);
    }
    return entry.name;
}

void GlTextureCache::collectGarbage() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform

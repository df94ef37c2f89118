#pragma once
// GlTextureCache: the GPU copies of engine textures, keyed by asset id.
//
// Contract: `prepare` returns the GL texture for an engine texture, uploading it whole the
// first time (or after a resize) and afterwards only its dirty rectangle, which it takes
// from the texture (so a paint mask costs only the stroke it changed). Sampling follows the
// texture's wrap and filter; smooth textures are mipmapped, and a texture that changes is
// kept with its smaller levels in memory so a stroke updates only its part of each level. Copies whose texture has died
// are deleted by `collectGarbage`. Needs the current OpenGL context; main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/PixelRect.h"
#include "platform/render/Texture.h"

namespace platform {

/// What went up to the GPU, for tests and the benchmark.
struct TextureUploadStats {
    int uploads = 0;
    std::uint64_t texelsUploaded = 0;
    PixelRect lastUpload;
};

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The GL name of the up-to-date copy; 0 for a null texture. Leaves that copy bound to
    /// the active texture unit.
    unsigned prepare(const std::shared_ptr<Texture>& texture);
    void collectGarbage();
    const TextureUploadStats& stats() const { return counters; }

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        unsigned name = 0;
        int width = 0, height = 0;
        TextureWrap wrap = TextureWrap::Repeat;
        TextureFilter filter = TextureFilter::Bilinear;
        /// Mip levels 1, 2, ... once the texture has changed after its first upload.
        std::vector<std::vector<Rgba8>> levels;
    };
    void upload(Entry& entry, Texture& texture, const PixelRect& rect);
    /// Brings the mip levels over `rect` of level 0 up to date (all of them the first time).
    void updateMipLevels(Entry& entry, const Texture& texture, PixelRect rect);
    void applySampling(Entry& entry, const Texture& texture);

    std::unordered_map<std::uint64_t, Entry> entries;
    TextureUploadStats counters;
};

} // namespace platform

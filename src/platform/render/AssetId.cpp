/*
 * Numbers assets from one atomic counter, incremented before it is read.
 */
#include "platform/render/AssetId.h"

#include <atomic>

namespace platform {

std::uint64_t nextAssetId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace platform

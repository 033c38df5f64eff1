// Pixel memory: plain heap blocks, and on Linux huge-page-aligned ones for large pictures.
#include "raster/PixelMemory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace raster {

void FreePixels::operator()(std::uint8_t *p) const { std::free(p); }

PixelMemory allocatePixels(std::size_t bytes)
{
    if (bytes == 0)
        return PixelMemory();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t huge = std::size_t(2) << 20;
    if (bytes >= huge / 4) {
        const std::size_t rounded = (bytes + huge - 1) / huge * huge;
        if (void *p = std::aligned_alloc(huge, rounded)) {
            // Only advice: without huge pages the block works as any other.
            ::madvise(p, rounded, MADV_HUGEPAGE);
            return PixelMemory(static_cast<std::uint8_t *>(p));
        }
    }
#endif
    return PixelMemory(static_cast<std::uint8_t *>(std::malloc(bytes)));
}

} // namespace raster

// A white bitmap and its canvas for the canvas's tests, and the pixels painted on it; the glyphs
// beyond the label table are the caller's choice (none, or the desktop's from Qt).
#pragma once

#include "raster/Bitmap.h"
#include "raster/Canvas.h"
#include "raster/Color.h"

#include <set>
#include <utility>

namespace support {

using Pixels = std::set<std::pair<int, int>>; // (x, y)

struct CanvasSurface {
    raster::Bitmap bitmap;
    // `glyphs` sets up the canvas's glyph sources before the bitmap is sized, if given.
    CanvasSurface(int w, int h, void (*glyphs)(raster::Canvas &) = nullptr)
    {
        if (glyphs)
            glyphs(bitmap.canvas());
        bitmap.setWidth(w);
        bitmap.setHeight(h);
    }
    raster::Canvas &canvas() { return bitmap.canvas(); }

    // The pixels that are not the background colour.
    Pixels painted(raster::Color background = raster::rgb(255, 255, 255)) const
    {
        Pixels result;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixel(x, y) != background)
                    result.insert({x, y});
        return result;
    }
};

} // namespace support

// The picture's file formats, written without a window system: PNG (zlib), BMP and binary PPM,
// byte for byte as Qt's image writers write a 24-bit image of the default resolution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace render {

// Rows of stride bytes, top row first, each pixel R, G, B.
struct Pixels {
    const std::uint8_t *bits = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

// The file's bytes in the format "PNG", "BMP" or "PPM" appended to out; false for an empty
// picture, another format or a failure of the encoder.
bool encodeImage(const Pixels &pixels, const char *format, std::string &out);

// The resolution every picture states: 96 dots per inch, in dots per metre.
constexpr int kDotsPerMeter = 3780;

} // namespace render

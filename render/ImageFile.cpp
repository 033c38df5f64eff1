// PNG, BMP and binary PPM encoders for the picture. The PNG holds IHDR (8-bit RGB), pHYs and the
// IDAT chunks of libpng's default compression and filters, and IEND: what Qt's writer makes of
// the same pixels, so pictures stay byte-identical to those of earlier versions.
#include "ImageFile.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace render {

namespace {

void appendLittle(std::string &out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

bool encodePpm(const Pixels &p, std::string &out)
{
    out += "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    for (int y = 0; y < p.height; ++y)
        out.append(reinterpret_cast<const char *>(p.bits + std::size_t(y) * p.stride), std::size_t(p.width) * 3);
    return true;
}

// Bottom-up rows of B, G, R, each padded with zeros to a multiple of four bytes.
bool encodeBmp(const Pixels &p, std::string &out)
{
    const std::size_t row = (std::size_t(p.width) * 3 + 3) & ~std::size_t(3);
    const std::size_t image = row * std::size_t(p.height);
    if (image + 54 > 0xFFFFFFFFu)
        return false;
    out += "BM";
    appendLittle(out, std::uint32_t(54 + image), 4);
    appendLittle(out, 0, 4);
    appendLittle(out, 54, 4);
    appendLittle(out, 40, 4);
    appendLittle(out, std::uint32_t(p.width), 4);
    appendLittle(out, std::uint32_t(p.height), 4);
    appendLittle(out, 1, 2);
    appendLittle(out, 24, 2);
    appendLittle(out, 0, 4); // no compression
    appendLittle(out, std::uint32_t(image), 4);
    appendLittle(out, kDotsPerMeter, 4);
    appendLittle(out, kDotsPerMeter, 4);
    appendLittle(out, 0, 4);
    appendLittle(out, 0, 4);
    std::string line(row, '\0');
    for (int y = p.height - 1; y >= 0; --y) {
        const std::uint8_t *from = p.bits + std::size_t(y) * p.stride;
        for (int x = 0; x < p.width; ++x) {
            line[std::size_t(x) * 3] = char(from[x * 3 + 2]);
            line[std::size_t(x) * 3 + 1] = char(from[x * 3 + 1]);
            line[std::size_t(x) * 3 + 2] = char(from[x * 3]);
        }
        out += line;
    }
    return true;
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), length);
}

void pngFlush(png_structp) {}

bool encodePng(const Pixels &p, std::string &out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports its errors by longjmp; nothing with a destructor lives across it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_pHYs(png, info, kDotsPerMeter, kDotsPerMeter, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, const_cast<png_bytep>(p.bits + std::size_t(y) * p.stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool encodeImage(const Pixels &pixels, const char *format, std::string &out)
{
    if (!pixels.bits || pixels.width <= 0 || pixels.height <= 0 || !format)
        return false;
    if (std::strcmp(format, "PNG") == 0)
        return encodePng(pixels, out);
    if (std::strcmp(format, "BMP") == 0)
        return encodeBmp(pixels, out);
    if (std::strcmp(format, "PPM") == 0)
        return encodePpm(pixels, out);
    return false;
}

} // namespace render

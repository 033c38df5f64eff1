// PNG, BMP and binary PPM encoders for the picture. The PNG holds IHDR (8-bit RGB), pHYs, the
// IDAT chunks of libpng's default filters and compression, and IEND: what Qt's writer (through
// libpng) makes of the same pixels, so pictures stay byte-identical to those of earlier versions.
#include "render/ImageFile.h"

#include "raster/PixelMemory.h"

#include <zlib.h>

#include <cstdlib>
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

void appendBig(std::string &out, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
}

void appendChunk(std::string &out, const char *type, const unsigned char *data, std::size_t size)
{
    appendBig(out, std::uint32_t(size));
    const std::size_t start = out.size();
    out.append(type, 4);
    if (size > 0)
        out.append(reinterpret_cast<const char *>(data), size);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(out.data() + start), uInt(size + 4));
    appendBig(out, std::uint32_t(crc));
}

// The cost libpng's filter choice gives a filtered byte: its distance from zero as a signed byte.
inline unsigned cost(std::uint8_t d)
{
    const std::uint8_t negative = std::uint8_t(0u - d);
    return d < negative ? d : negative;
}

inline std::uint8_t paeth(int a, int b, int c)
{
    const int p = b - c, q = a - c;
    const int pa = p < 0 ? -p : p;
    const int pb = q < 0 ? -q : q;
    const int pc = p + q < 0 ? -(p + q) : p + q;
    return std::uint8_t((pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c);
}

enum Filter : unsigned char { kNone, kSub, kUp, kAverage, kPaeth };

// Filters row into out (filter byte first) as libpng's default choice does: of the filters
// allowed, the one whose bytes have the smallest sum of costs, the earlier on a tie. Each sum is
// a loop of its own, simple enough for the compiler to vectorise.
void filterRow(const std::uint8_t *row, const std::uint8_t *prev, std::size_t n, unsigned allowed, std::uint8_t *out)
{
    constexpr std::size_t bpp = 3;
    const std::size_t head = n < bpp ? n : bpp;
    std::uint64_t sum[5] = {};
    for (std::size_t i = 0; i < n; ++i)
        sum[kNone] += cost(row[i]);
    for (std::size_t i = 0; i < head; ++i)
        sum[kSub] += cost(row[i]);
    for (std::size_t i = bpp; i < n; ++i)
        sum[kSub] += cost(std::uint8_t(row[i] - row[i - bpp]));
    for (std::size_t i = 0; i < n; ++i)
        sum[kUp] += cost(std::uint8_t(row[i] - prev[i]));
    unsigned best = kNone;
    const auto consider = [&](unsigned f) {
        if ((allowed >> f & 1) && sum[f] < sum[best])
            best = f;
    };
    consider(kSub);
    consider(kUp);
    // Nothing beats a sum of 0 (a tie goes to the earlier filter), so a row equal to the one above
    // is done after "up" without the costlier average and Paeth trials.
    if (sum[best] > 0) {
        for (std::size_t i = 0; i < head; ++i)
            sum[kAverage] += cost(std::uint8_t(row[i] - (prev[i] >> 1)));
        for (std::size_t i = bpp; i < n; ++i)
            sum[kAverage] += cost(std::uint8_t(row[i] - ((unsigned(row[i - bpp]) + prev[i]) >> 1)));
        consider(kAverage);
    }
    if (sum[best] > 0) {
        for (std::size_t i = 0; i < head; ++i)
            sum[kPaeth] += cost(std::uint8_t(row[i] - prev[i]));
        for (std::size_t i = bpp; i < n; ++i)
            sum[kPaeth] += cost(std::uint8_t(row[i] - paeth(row[i - bpp], prev[i], prev[i - bpp])));
        consider(kPaeth);
    }
    out[0] = std::uint8_t(best);
    std::uint8_t *to = out + 1;
    switch (best) {
    case kNone:
        std::memcpy(to, row, n);
        break;
    case kSub:
        for (std::size_t i = 0; i < n; ++i)
            to[i] = std::uint8_t(row[i] - (i >= bpp ? row[i - bpp] : 0));
        break;
    case kUp:
        for (std::size_t i = 0; i < n; ++i)
            to[i] = std::uint8_t(row[i] - prev[i]);
        break;
    case kAverage:
        for (std::size_t i = 0; i < n; ++i)
            to[i] = std::uint8_t(row[i] - (((i >= bpp ? row[i - bpp] : 0) + unsigned(prev[i])) >> 1));
        break;
    default:
        for (std::size_t i = 0; i < n; ++i)
            to[i] = std::uint8_t(row[i] - paeth(i >= bpp ? row[i - bpp] : 0, prev[i], i >= bpp ? prev[i - bpp] : 0));
        break;
    }
}

// zlib's working memory from one block of pixel memory: one huge page where the system has
// them, rather than some sixty fresh pages, in a process that lives a few milliseconds.
struct Arena {
    static constexpr std::size_t kSize = std::size_t(1) << 20;
    raster::PixelMemory block = raster::allocatePixels(kSize);
    std::size_t used = 0;
};

voidpf arenaAlloc(voidpf opaque, uInt items, uInt size)
{
    auto *arena = static_cast<Arena *>(opaque);
    const std::size_t bytes = (std::size_t(items) * size + 63) & ~std::size_t(63);
    if (arena->block && arena->used + bytes <= Arena::kSize) {
        void *p = arena->block.get() + arena->used;
        arena->used += bytes;
        return p;
    }
    return std::calloc(items, size);
}

void arenaFree(voidpf opaque, voidpf p)
{
    auto *arena = static_cast<Arena *>(opaque);
    const auto *q = static_cast<const std::uint8_t *>(p);
    if (!arena->block || q < arena->block.get() || q >= arena->block.get() + Arena::kSize)
        std::free(p);
}

// libpng writes the deflate stream of a small image with the smallest window that holds it, and
// says so in the stream's first two bytes.
void smallWindowHeader(unsigned char *data, std::size_t imageBytes)
{
    if (imageBytes > 16384)
        return;
    unsigned cmf = data[0];
    if ((cmf & 0x0F) != 8 || (cmf & 0xF0) > 0x70)
        return;
    unsigned cinfo = cmf >> 4;
    unsigned half = 1U << (cinfo + 7);
    if (imageBytes > half)
        return;
    do {
        half >>= 1;
        --cinfo;
    } while (cinfo > 0 && imageBytes <= half);
    cmf = (cmf & 0x0F) | (cinfo << 4);
    data[0] = (unsigned char)cmf;
    unsigned flags = data[1] & 0xE0;
    flags += 0x1F - ((cmf << 8) + flags) % 0x1F;
    data[1] = (unsigned char)flags;
}

// The bytes libpng 1.6 writes for an 8-bit RGB image with its default settings and a pHYs
// chunk: each row filtered by its default choice, the rows deflated at the default level with the
// filtered strategy (the default strategy when only "none" is possible), IDAT chunks of 8192
// bytes. Done here rather than through libpng, whose trial of every filter on every row took
// a large part of the renderer's time.
bool encodePng(const Pixels &p, std::string &out)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.append(reinterpret_cast<const char *>(signature), 8);
    std::string header;
    appendBig(header, std::uint32_t(p.width));
    appendBig(header, std::uint32_t(p.height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, not interlaced
    appendChunk(out, "IHDR", reinterpret_cast<const unsigned char *>(header.data()), header.size());
    std::string phys;
    appendBig(phys, kDotsPerMeter);
    appendBig(phys, kDotsPerMeter);
    phys += '\x01'; // per metre
    appendChunk(out, "pHYs", reinterpret_cast<const unsigned char *>(phys.data()), phys.size());

    // A single row or column rules out the filters that would look beyond it.
    unsigned allowed = 1U << kNone | 1U << kSub | 1U << kUp | 1U << kAverage | 1U << kPaeth;
    if (p.height == 1)
        allowed &= ~(1U << kUp | 1U << kAverage | 1U << kPaeth);
    if (p.width == 1)
        allowed &= ~(1U << kSub | 1U << kAverage | 1U << kPaeth);
    const std::size_t rowBytes = std::size_t(p.width) * 3;
    const std::size_t imageBytes = (rowBytes + 1) * std::size_t(p.height);
    int windowBits = 15;
    if (imageBytes <= 16384) {
        unsigned half = 1U << (windowBits - 1);
        while (imageBytes + 262 <= half) {
            half >>= 1;
            --windowBits;
        }
    }
    if (windowBits == 8)
        windowBits = 9; // as libpng asks zlib, which refuses 8

    Arena arena;
    z_stream z{};
    z.zalloc = arenaAlloc;
    z.zfree = arenaFree;
    z.opaque = &arena;
    const int strategy = allowed == (1U << kNone) ? Z_DEFAULT_STRATEGY : Z_FILTERED;
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, strategy) != Z_OK)
        return false;
    constexpr std::size_t kChunk = 8192;
    unsigned char buffer[kChunk];
    bool first = true;
    const auto flushChunk = [&](std::size_t size) {
        if (first)
            smallWindowHeader(buffer, imageBytes);
        first = false;
        appendChunk(out, "IDAT", buffer, size);
    };
    z.next_out = buffer;
    z.avail_out = kChunk;
    std::vector<std::uint8_t> zeros(rowBytes, 0), filtered(rowBytes + 1);
    bool ok = true;
    for (int y = 0; y < p.height && ok; ++y) {
        const std::uint8_t *row = p.bits + std::size_t(y) * p.stride;
        const std::uint8_t *prev = y == 0 ? zeros.data() : p.bits + std::size_t(y - 1) * p.stride;
        filterRow(row, prev, rowBytes, allowed, filtered.data());
        z.next_in = filtered.data();
        z.avail_in = uInt(filtered.size());
        while (ok && z.avail_in > 0) {
            ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
            if (z.avail_out == 0) {
                flushChunk(kChunk);
                z.next_out = buffer;
                z.avail_out = kChunk;
            }
        }
    }
    for (int status = Z_OK; ok && status != Z_STREAM_END;) {
        status = deflate(&z, Z_FINISH);
        ok = status == Z_OK || status == Z_STREAM_END;
        if (ok && (z.avail_out == 0 || status == Z_STREAM_END)) {
            if (kChunk - z.avail_out > 0)
                flushChunk(kChunk - z.avail_out);
            z.next_out = buffer;
            z.avail_out = kChunk;
        }
    }
    deflateEnd(&z);
    if (ok)
        appendChunk(out, "IEND", nullptr, 0);
    return ok;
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

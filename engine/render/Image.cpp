#include "engine/render/Image.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <stb/stb_image.h>

#include "engine/base/Threads.h"

namespace engine {
namespace {

// Below this many bytes of pixels a picture is encoded on the calling thread alone.
constexpr std::size_t kStripBytes = 256 * 1024;
constexpr std::size_t kMostStrips = 8;
// Rows filtered at a time before they go to deflate: a small buffer that stays in cache.
constexpr int kRowsPerBatch = 16;

constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterUp = 2;

// Rows [first, end) of an RGBA8 picture, filtered and deflated on their own:
// raw deflate blocks that end on a byte boundary without the final-block bit
// (unless `last`), so strips join into one stream; with the Adler-32 of the
// filtered bytes, to be combined.
struct Strip {
    int first = 0, end = 0;
    bool last = false;
    std::unique_ptr<uint8_t[]> deflated;  // room for the worst case, left uninitialised
    std::size_t size = 0;
    uLong adler = 1;
    bool ok = false;
};

// out = row - above, byte by byte (the buffers never overlap, so it vectorises).
void subtractRow(uint8_t* __restrict out, const uint8_t* __restrict row, const uint8_t* __restrict above,
                 std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) out[i] = uint8_t(row[i] - above[i]);
}

void encodeStrip(const uint8_t* rgba, int width, Strip& strip) {
    const std::size_t stride = std::size_t(width) * 4;
    z_stream stream{};
    // Fastest level: a screenshot is wanted now more than a few per cent smaller.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const std::size_t rawBytes = std::size_t(strip.end - strip.first) * (stride + 1);
    const std::size_t room = deflateBound(&stream, uLong(rawBytes)) + 16;
    strip.deflated.reset(new uint8_t[room]);
    stream.next_out = strip.deflated.get();
    stream.avail_out = uInt(room);
    std::vector<uint8_t> batch(std::size_t(kRowsPerBatch) * (stride + 1));
    bool ok = true;
    for (int y = strip.first; y < strip.end && ok;) {
        const int rows = std::min(kRowsPerBatch, strip.end - y);
        uint8_t* out = batch.data();
        for (int r = 0; r < rows; ++r, ++y) {
            const uint8_t* row = rgba + std::size_t(y) * stride;
            // Each row against the one above: on screen pictures about as small
            // as choosing a filter per row, at a fraction of the cost.
            if (y == 0) {
                *out++ = kFilterNone;
                std::memcpy(out, row, stride);
            } else {
                *out++ = kFilterUp;
                subtractRow(out, row, row - stride, stride);
            }
            out += stride;
        }
        const uInt length = uInt(out - batch.data());
        strip.adler = adler32(strip.adler, batch.data(), length);
        stream.next_in = batch.data();
        stream.avail_in = length;
        const bool end = y == strip.end;
        const int flush = !end ? Z_NO_FLUSH : strip.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int result = deflate(&stream, flush);
        ok = stream.avail_in == 0 && (flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK);
    }
    strip.size = stream.total_out;
    deflateEnd(&stream);
    strip.ok = ok;
}

void putBigEndian(std::string& out, uint32_t value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// Appends a chunk: length, type, data, CRC of type and data.
void putChunk(std::string& out, const char type[4], const std::string& data) {
    putBigEndian(out, uint32_t(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    putBigEndian(out, uint32_t(crc32(crc32(0, nullptr, 0), crcFrom, uInt(out.size() - typeAt))));
}

// PNG reading with libdeflate's inflate, several times faster than stb's or
// zlib's on pictures (it is most of a decode); the rest follows stb, so every
// picture decodes to the same RGBA bytes. What it does not take (16-bit
// channels, interlacing, an Apple-converted file) or cannot read is left to
// stb, so such a file decodes, or fails, as it always did.
class PngReader {
public:
    explicit PngReader(const std::string& bytes)
        : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()) {}

    bool read(Image& out) {
        if (!readChunks()) return false;
        const int n = channels();
        const std::size_t rowBytes = (std::size_t(width_) * n * depth_ + 7) / 8;
        const std::size_t line = rowBytes + 1;  // with its filter byte
        const std::size_t pixels = std::size_t(width_) * height_;
        if (pixels > kMostPixels || !plausible(line * height_)) return false;

        std::vector<uint8_t> joined;
        const uint8_t* compressed = idat_.front().data;
        std::size_t compressedSize = idat_.front().length;
        if (idat_.size() > 1) {
            for (const Piece& piece : idat_) joined.insert(joined.end(), piece.data, piece.data + piece.length);
            compressed = joined.data();
            compressedSize = joined.size();
        }
        Image image;
        image.width = int(width_);
        image.height = int(height_);
        const std::size_t step = std::max<std::size_t>(1, std::size_t(n) * depth_ / 8);
        if (colour_ == 6 && depth_ == 8) {
            // RGBA rows are the picture's rows: inflated into the picture itself, each
            // slid down over the filter bytes before it and unfiltered there.
            image.rgba.resize(line * height_);
            if (!inflate(compressed, compressedSize, image.rgba.data(), image.rgba.size())) return false;
            const std::vector<uint8_t> zeros(rowBytes, 0);
            for (uint32_t y = 0; y < height_; ++y) {
                uint8_t* row = image.rgba.data() + std::size_t(y) * rowBytes;
                const uint8_t filter = row[y];
                std::memmove(row, row + y + 1, rowBytes);
                if (!unfilter(filter, row, y == 0 ? zeros.data() : row - rowBytes, rowBytes, step)) return false;
            }
            image.rgba.resize(pixels * 4);
        } else {
            // Every byte is written by the inflate, so the buffer starts uninitialised.
            const std::size_t rawSize = line * height_;
            std::unique_ptr<uint8_t[]> raw(new uint8_t[rawSize]);
            if (!inflate(compressed, compressedSize, raw.get(), rawSize)) return false;
            image.rgba.resize(pixels * 4);
            const std::vector<uint8_t> zeros(line, 0);
            for (uint32_t y = 0; y < height_; ++y) {
                uint8_t* row = raw.get() + y * line;
                const uint8_t* above = y == 0 ? zeros.data() : row - line;
                if (!unfilter(row[0], row + 1, above + 1, rowBytes, step)) return false;
                if (!expand(row + 1, image.rgba.data() + std::size_t(y) * width_ * 4)) return false;
            }
        }
        out = std::move(image);
        return true;
    }

private:
    static constexpr std::size_t kMostPixels = std::size_t(1) << 28;

    // The zlib stream into exactly `size` bytes.
    static bool inflate(const uint8_t* compressed, std::size_t compressedSize, uint8_t* out, std::size_t size) {
        libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
        if (!inflater) return false;
        std::size_t produced = 0;
        const libdeflate_result result =
            libdeflate_zlib_decompress(inflater, compressed, compressedSize, out, size, &produced);
        libdeflate_free_decompressor(inflater);
        return result == LIBDEFLATE_SUCCESS && produced == size;
    }

    static uint32_t bigEndian(const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    static bool is(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

    // The header, palette and transparency, and where the image data lies.
    bool readChunks() {
        static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (size_ < 8 || std::memcmp(data_, kSignature, 8) != 0) return false;
        std::size_t at = 8;
        bool header = false;
        while (at + 12 <= size_) {
            const uint32_t length = bigEndian(data_ + at);
            const uint8_t* type = data_ + at + 4;
            const uint8_t* body = data_ + at + 8;
            if (length > size_ - at - 12) return false;
            at += 12 + std::size_t(length);
            if (!header) {
                if (!is(type, "IHDR") || length != 13) return false;
                width_ = bigEndian(body);
                height_ = bigEndian(body + 4);
                depth_ = body[8];
                colour_ = body[9];
                // Compression and filter method 0, not interlaced: the only kind read here.
                if (body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
                if (width_ == 0 || height_ == 0 || width_ > (1u << 24) || height_ > (1u << 24)) return false;
                if (!validFormat()) return false;
                header = true;
            } else if (is(type, "PLTE")) {
                if (length == 0 || length % 3 != 0 || length / 3 > 256 || !idat_.empty()) return false;
                paletteSize_ = length / 3;
                for (uint32_t i = 0; i < paletteSize_; ++i) {
                    std::memcpy(palette_ + i * 4, body + i * 3, 3);
                    palette_[i * 4 + 3] = 255;
                }
            } else if (is(type, "tRNS")) {
                if (!idat_.empty()) return false;
                if (colour_ == 3) {
                    if (paletteSize_ == 0 || length > paletteSize_) return false;
                    for (uint32_t i = 0; i < length; ++i) palette_[i * 4 + 3] = body[i];
                } else {
                    if ((colour_ != 0 && colour_ != 2) || length != (colour_ == 0 ? 2u : 6u)) return false;
                    // The low byte of each 16-bit value, scaled as grey samples are.
                    for (uint32_t k = 0; k < length / 2; ++k) key_[k] = uint8_t(body[k * 2 + 1] * kGreyScale[depth_]);
                    keyed_ = true;
                }
            } else if (is(type, "IDAT")) {
                if (colour_ == 3 && paletteSize_ == 0) return false;
                if (length > 0) idat_.push_back({body, length});
            } else if (is(type, "IEND")) {
                return !idat_.empty();
            } else if (is(type, "CgBI") || (type[0] & 0x20) == 0) {
                return false;  // a chunk the picture cannot be read without
            }
        }
        return false;
    }

    bool validFormat() const {
        switch (colour_) {
        case 0:
        case 3: return depth_ == 1 || depth_ == 2 || depth_ == 4 || depth_ == 8;
        case 2:
        case 4:
        case 6: return depth_ == 8;
        default: return false;
        }
    }

    int channels() const { return colour_ == 2 ? 3 : colour_ == 4 ? 2 : colour_ == 6 ? 4 : 1; }

    // Deflate packs at most about 1032 bytes into one: a header asking for far
    // more than the data holds is refused before anything is allocated.
    bool plausible(std::size_t rawBytes) const {
        std::size_t compressed = 0;
        for (const Piece& piece : idat_) compressed += piece.length;
        return rawBytes <= compressed * 1100 + 1024;
    }

    static bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, std::size_t length, std::size_t step) {
        const std::size_t lead = std::min(step, length);
        switch (filter) {
        case 0: return true;
        case 1:
            for (std::size_t i = step; i < length; ++i) row[i] = uint8_t(row[i] + row[i - step]);
            return true;
        case 2:
            for (std::size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + above[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < lead; ++i) row[i] = uint8_t(row[i] + (above[i] >> 1));
            for (std::size_t i = step; i < length; ++i) row[i] = uint8_t(row[i] + ((row[i - step] + above[i]) >> 1));
            return true;
        case 4:
            for (std::size_t i = 0; i < lead; ++i) row[i] = uint8_t(row[i] + above[i]);
            for (std::size_t i = step; i < length; ++i) {
                const int a = row[i - step], b = above[i], c = above[i - step];
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                row[i] = uint8_t(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
            }
            return true;
        default: return false;
        }
    }

    // One unfiltered row as RGBA8; false on a palette index past the palette.
    bool expand(const uint8_t* row, uint8_t* out) const {
        const uint32_t w = width_;
        switch (colour_) {
        case 6: std::memcpy(out, row, std::size_t(w) * 4); return true;
        case 2:
            for (uint32_t x = 0; x < w; ++x, row += 3, out += 4) {
                out[0] = row[0], out[1] = row[1], out[2] = row[2];
                out[3] = keyed_ && row[0] == key_[0] && row[1] == key_[1] && row[2] == key_[2] ? 0 : 255;
            }
            return true;
        case 4:
            for (uint32_t x = 0; x < w; ++x, row += 2, out += 4) out[0] = out[1] = out[2] = row[0], out[3] = row[1];
            return true;
        case 0:
            for (uint32_t x = 0; x < w; ++x, out += 4) {
                const uint8_t grey = uint8_t(sample(row, x) * kGreyScale[depth_]);
                out[0] = out[1] = out[2] = grey;
                out[3] = keyed_ && grey == key_[0] ? 0 : 255;
            }
            return true;
        case 3:
            for (uint32_t x = 0; x < w; ++x, out += 4) {
                const unsigned index = sample(row, x);
                if (index >= paletteSize_) return false;
                std::memcpy(out, palette_ + index * 4, 4);
            }
            return true;
        default: return false;
        }
    }

    // Sample x of a row of one-channel samples of depth_ bits, packed from the high bit.
    unsigned sample(const uint8_t* row, uint32_t x) const {
        if (depth_ == 8) return row[x];
        const uint32_t bit = x * depth_;
        return (row[bit >> 3] >> (8 - depth_ - (bit & 7))) & ((1u << depth_) - 1);
    }

    // Grey samples of 1, 2 and 4 bits stretched to 8.
    static constexpr uint8_t kGreyScale[9] = {0, 0xff, 0x55, 0, 0x11, 0, 0, 0, 0x01};

    struct Piece {
        const uint8_t* data;
        uint32_t length;
    };

    const uint8_t* data_;
    std::size_t size_;
    uint32_t width_ = 0, height_ = 0;
    uint8_t depth_ = 0, colour_ = 0;
    uint8_t palette_[256 * 4] = {};
    uint32_t paletteSize_ = 0;
    bool keyed_ = false;
    uint8_t key_[3] = {};
    std::vector<Piece> idat_;
};

}  // namespace

Image Image::generate(int width, int height, const std::function<Color4B(int x, int yFromTop)>& pixel) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = pixel(x, y);
            uint8_t* p = image.rgba.data() + (std::size_t(y) * width + x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return image;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Image::decode(const std::string& bytes) {
    *this = Image{};
    if (bytes.empty()) return false;
    if (decodePNG(bytes)) return true;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                          &channels, 4);
    if (!data) return false;
    width = w;
    height = h;
    rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool Image::decodePNG(const std::string& bytes) {
    *this = Image{};
    return PngReader(bytes).read(*this);
}

bool Image::probeSize(const std::string& bytes, int& w, int& h) {
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                 &channels) != 0;
}

void Image::premultiplyAlpha() {
    static_assert(std::endian::native == std::endian::little, "texels are read as little-endian words");
    uint8_t* p = rgba.data();
    const std::size_t count = rgba.size() / 4;
    std::size_t i = 0;
#ifdef __SSE2__
    // Four texels at a time, channels widened to 16 bits; the same rounding as below.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i half = _mm_set1_epi16(128);
    const auto scale = [&](__m128i channels) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xff), 0xff);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, alpha), half);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, t), _mm_and_si128(alphaLanes, channels));
    };
    for (; i + 4 <= count; i += 4, p += 16) {
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(texels, opaque), opaque)) == 0xffff) continue;
        const __m128i low = scale(_mm_unpacklo_epi8(texels, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(texels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i, p += 4) {
        uint32_t texel;
        std::memcpy(&texel, p, 4);
        const uint32_t a = texel >> 24;
        if (a == 255) continue;  // most texels of a picture
        // c * a / 255 rounded to nearest, without a division (exact for 8-bit
        // values); red and blue side by side in 16-bit lanes, which the sums never overflow.
        uint32_t rb = (texel & 0x00ff00ffu) * a + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        uint32_t g = ((texel >> 8) & 0xffu) * a + 0x80u;
        g = (g + (g >> 8)) >> 8;
        texel = rb | g << 8 | a << 24;
        std::memcpy(p, &texel, 4);
    }
}

std::string Image::encodePNG() const {
    if (empty() || rgba.size() != std::size_t(width) * height * 4) return {};
    const std::size_t bytes = rgba.size();
    const unsigned count =
        unsigned(std::clamp<std::size_t>(bytes / kStripBytes, 1, std::min<std::size_t>(kMostStrips, concurrentTasks())));
    std::vector<Strip> strips(std::min<unsigned>(count, unsigned(height)));
    for (std::size_t i = 0; i < strips.size(); ++i) {
        strips[i].first = int(std::size_t(height) * i / strips.size());
        strips[i].end = int(std::size_t(height) * (i + 1) / strips.size());
        strips[i].last = i + 1 == strips.size();
    }
    runTasks(unsigned(strips.size()), [this, &strips](unsigned i) { encodeStrip(rgba.data(), width, strips[i]); });

    std::string image;
    image += '\x78';  // deflate, 32 KiB window
    image += '\x01';  // fastest level; makes the header a multiple of 31
    uLong adler = 1;
    for (const Strip& strip : strips) {
        if (!strip.ok) return {};
        image.append(reinterpret_cast<const char*>(strip.deflated.get()), strip.size);
        const std::size_t rawBytes = std::size_t(strip.end - strip.first) * (std::size_t(width) * 4 + 1);
        adler = strip.first == 0 ? strip.adler : adler32_combine(adler, strip.adler, z_off_t(rawBytes));
    }
    putBigEndian(image, uint32_t(adler));

    std::string header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    header += '\x08';  // bits per channel
    header += '\x06';  // RGBA
    header.append(3, '\0');  // deflate, adaptive filters, not interlaced
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(png.size() + header.size() + image.size() + 3 * 12);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", image);
    putChunk(png, "IEND", std::string());
    return png;
}

bool Image::savePNG(const std::string& path) const {
    const std::string png = encodePNG();
    if (png.empty()) return false;
    const std::string temp = path + ".part";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(temp.c_str());
        return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace engine

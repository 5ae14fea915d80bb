// Pictures in and out: the engine's PNG reader gives stb's bytes for every
// kind of file (the shipped ones above all) and leaves the rest to stb; the
// writer's files are valid PNG (checksums and all) that read back to the same
// pixels; premultiplying rounds as c * a / 255; and a screenshot run of the
// game writes the title exactly as the engine draws it in-process.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Util/UtilSeedClock.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "support/RenderTestSupport.h"
#include "support/platform_fixtures.h"

namespace {

using engine::Image;

using testsupport::readFile;

// What stb makes of `bytes` as RGBA8; an empty image when it cannot read them.
Image stbDecode(const std::string& bytes) {
    Image image;
    int channels = 0;
    // The final 4 makes stb expand every kind of file to RGBA; `channels` receives the file's own
    // count, which is not needed here.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                          &image.width, &image.height, &channels, 4);
    // A new image is returned because stb may have filled in the width and height before it failed
    // on the pixels.
    if (!data) return Image{};
    image.rgba.assign(data, data + std::size_t(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

// Pixels are compared only when the sizes agree, as a size mismatch returns from this helper (not
// from the calling test). The vectors are compared inside EXPECT_TRUE so that a failure does not
// print their contents.
void expectSamePicture(const Image& actual, const Image& expected) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    EXPECT_TRUE(actual.rgba == expected.rgba);
}

// Reads through uint8_t so that bytes from 0x80 up are not sign-extended. The caller must make
// sure four bytes exist at `at`. The bytes 00 00 02 80 give 640.
uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The inverse of bigEndian, highest byte first: 640 is appended as 00 00 02 80.
void putBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char(value >> shift);
}

// The length field counts the data alone, while the CRC covers type and data together, which is
// why the two are joined first. A chunk is therefore 12 bytes longer than its data: IHDR, with 13
// bytes of data, takes 25.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    putBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A PNG of any colour type and depth from its samples, one row a vector of
// sample values; row y is filtered with filter y % 5, so every file holds all
// five, and the data is cut into `pieces` IDAT chunks.
struct PngLayout {
    const char* name;
    // The PNG colour types: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. The depth is in
    // bits per sample, not per pixel.
    uint8_t colour, depth;
    int width, height;
    // Raw contents of the PLTE and tRNS chunks; an empty string leaves the chunk out of the file.
    std::string palette, transparency;
    int pieces = 1;
    uint8_t interlace = 0;
};

int channelsOf(uint8_t colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

std::string buildPng(const PngLayout& layout, unsigned seed) {
    const int n = channelsOf(layout.colour);
    // Rows start on a byte boundary, so the bit count is rounded up: 13 samples of 1 bit take (13
    // + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (std::size_t(layout.width) * n * layout.depth + 7) / 8;
    // Filters look back by one whole pixel in bytes, and by one byte when several pixels share a
    // byte: 4 for 8-bit RGBA, 1 for 2-bit grey.
    const std::size_t bpp = std::max<std::size_t>(1, std::size_t(n) * layout.depth / 8);
    const unsigned levels = 1u << std::min<int>(layout.depth, 8);
    const unsigned paletteSize = unsigned(layout.palette.size() / 3);
    std::vector<std::vector<uint8_t>> rows(layout.height, std::vector<uint8_t>(rowBytes, 0));
    unsigned state = seed;
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width * n; ++x) {
            // A small generator with wrapping unsigned arithmetic, so a seed gives the same file
            // on every run. The noise is taken from the upper bits, as the low bits of such a
            // generator repeat quickly.
            state = state * 1103515245u + 12345u;
            // Runs of equal samples and noise, so filters and keys both matter.
            unsigned value = (x / 3 + y) % 4 == 0 ? (state >> 16) : unsigned(x * 7 + y * 3);
            // Keeps indices inside the palette and other samples inside the depth's range. A
            // layout of colour type 3 needs a palette, or this divides by zero.
            value %= layout.colour == 3 ? paletteSize : levels;
            if (layout.depth == 8) {
                rows[y][x] = uint8_t(value);
            } else {
                const std::size_t bit = std::size_t(x) * layout.depth;
                // The leftmost sample goes into the highest bits of a byte. At 2 bits, sample x =
                // 1 starts at bit 2 and is shifted by 8 - 2 - 2 = 4.
                rows[y][bit / 8] |= uint8_t(value << (8 - layout.depth - bit % 8));
            }
        }
    }
    std::string raw;
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t filter = uint8_t(y % 5);
        raw += char(filter);
        const std::vector<uint8_t>& row = rows[y];
        const std::vector<uint8_t> zero(rowBytes, 0);
        // The first row has no row above it, and PNG filters treat the missing one as zeros.
        const std::vector<uint8_t>& above = y > 0 ? rows[y - 1] : zero;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The left, upper and upper-left neighbours, each 0 outside the picture. They come
            // from the unfiltered rows, because a reader predicts from bytes it has already
            // restored.
            const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                // The Paeth filter picks the neighbour closest to a + b - c. For a = 10, b = 20, c
                // = 15 that is 15, so c wins. Ties go to a, then b, and a reader must break them
                // in the same order or it restores other bytes.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The difference wraps modulo 256, and the reader's addition wraps back: 3 - 250 is
            // stored as 9, and 250 + 9 = 259 gives 3 again.
            raw += char(uint8_t(row[i] - predicted));
        }
    }
    // compressBound is the worst case, so the output fits; compress2 then replaces `length` with
    // the size used, and the resize cuts off the rest.
    std::string compressed(compressBound(uLong(raw.size())), '\0');
    uLongf length = uLongf(compressed.size());
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 6);
    compressed.resize(length);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, uint32_t(layout.width));
    putBigEndian(header, uint32_t(layout.height));
    header += char(layout.depth);
    header += char(layout.colour);
    // The compression and filter methods, for which PNG defines only the value 0.
    header += std::string(2, '\0');
    header += char(layout.interlace);
    putChunk(png, "IHDR", header);
    // PLTE has to come before tRNS, and both before the first IDAT.
    if (!layout.palette.empty()) putChunk(png, "PLTE", layout.palette);
    if (!layout.transparency.empty()) putChunk(png, "tRNS", layout.transparency);
    // The added 1 keeps the count from going over `pieces`: 100 bytes in 3 pieces gives a step of
    // 34 and chunks of 34, 34 and 32.
    const std::size_t step = compressed.size() / layout.pieces + 1;
    for (std::size_t at = 0; at < compressed.size(); at += step) putChunk(png, "IDAT", compressed.substr(at, step));
    putChunk(png, "IEND", "");
    return png;
}

// An entry depends only on its index, with values wrapped to a byte, so palette(3) equals the
// first three colours of palette(200). Entry 3 is 111, 222, 9.
std::string palette(int entries) {
    std::string colours;
    for (int i = 0; i < entries; ++i) colours += {char(i * 37), char(255 - i * 11), char(i * i)};
    return colours;
}

TEST(EngineImage, EveryShippedPictureReadsAsStbReadsIt) {
    int pictures = 0;
    for (const char* root : {CONTRIO_RESOURCES_DIR, CONTRIO_SOURCE_DIR "/platform/linux/icons"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".png") continue;
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = readFile(entry.path());
            Image read;
            // Every shipped picture is of a kind the engine reads itself.
            ASSERT_TRUE(read.decodePNG(bytes));
            expectSamePicture(read, stbDecode(bytes));
            ++pictures;
        }
    }
    // Without a lower bound the test would pass after finding no pictures at all, for instance
    // under a wrong folder.
    EXPECT_GT(pictures, 400);
}

TEST(EngineImage, EveryColourTypeAndDepthReadsAsStbReadsIt) {
    // The lengths are given because the keys contain zero bytes, which would end a plain literal.
    // A tRNS key holds two bytes per channel even for 8-bit samples: grey 7, and RGB (21, 44, 12).
    const std::string grey16Key("\x00\x07", 2), rgbKey("\x00\x15\x00\x2c\x00\x0c", 6);
    // All widths are odd, so packed rows end in a partly used byte: 11 samples of 2 bits fill 22
    // of 24 bits. A tRNS shorter than its palette leaves the remaining entries opaque.
    const std::vector<PngLayout> kinds = {
        {"grey 1 bit", 0, 1, 13, 7, "", ""},
        {"grey 2 bits, keyed", 0, 2, 13, 7, "", std::string("\x00\x02", 2)},
        {"grey 4 bits", 0, 4, 9, 6, "", ""},
        {"grey 8 bits, keyed, three chunks", 0, 8, 31, 11, "", grey16Key, 3},
        {"palette 1 bit", 3, 1, 17, 5, palette(2), ""},
        {"palette 2 bits, part transparent", 3, 2, 11, 6, palette(4), std::string("\x10\x80", 2)},
        {"palette 4 bits", 3, 4, 15, 6, palette(16), std::string("\x00", 1)},
        {"palette 8 bits, part transparent", 3, 8, 23, 9, palette(200), std::string("\x00\x40\x80\xc0", 4)},
        {"RGB, keyed", 2, 8, 19, 8, "", rgbKey},
        {"grey and alpha", 4, 8, 21, 7, "", ""},
        {"RGBA, one column", 6, 8, 1, 12, "", ""},
        {"RGBA", 6, 8, 37, 10, "", "", 2},
    };
    for (const PngLayout& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string bytes = buildPng(kind, 7);
        const Image expected = stbDecode(bytes);
        // Makes sure stb accepts the built file, so that a mistake in buildPng is not taken for
        // one in the reader.
        ASSERT_FALSE(expected.empty());
        Image read;
        ASSERT_TRUE(read.decodePNG(bytes));
        expectSamePicture(read, expected);
    }
}

TEST(EngineImage, FilesTheReaderDoesNotTakeDecodeAsStbDecodesThem) {
    const PngLayout rgba{"RGBA", 6, 8, 9, 9, "", ""};
    PngLayout interlaced = rgba;
    // Only the header flag changes; the rows are still written in plain order. The test asks for
    // the same outcome as stb, whatever that is.
    interlaced.interlace = 1;
    const std::string good = buildPng(rgba, 3);
    // Indices up to 199 over a palette cut down to three colours.
    std::string pastPalette = buildPng({"palette", 3, 8, 8, 8, palette(200), ""}, 5);
    std::string shortPalette;
    putChunk(shortPalette, "PLTE", palette(3));
    // Replaces the whole chunk, found by stepping back from its type to the length field: 4 bytes
    // of length, 4 of type, 200 * 3 = 600 of colours and 4 of CRC.
    pastPalette.replace(pastPalette.find("PLTE") - 4, 4 + 4 + 600 + 4, shortPalette);
    struct Case {
        const char* name;
        std::string bytes;
        // stb fills colours past a palette from memory it never wrote.
        bool samePixels = true;
    };
    // The file without data joins the signature and IHDR (8 + 25 bytes) to the last 12 bytes,
    // which are the empty IEND chunk.
    const std::vector<Case> cases = {
        {"interlaced", buildPng(interlaced, 3)},
        {"16-bit channels", buildPng({"grey", 0, 16, 5, 4, "", ""}, 3)},
        {"palette indices past its end", pastPalette, false},
        {"cut short in its data", good.substr(0, good.size() / 2)},
        {"no data chunk", good.substr(0, 8 + 25) + good.substr(good.size() - 12)},
        {"not a PNG", std::string("GIF89a") + std::string(40, '\0')},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image read;
        EXPECT_FALSE(read.decodePNG(c.bytes));
        // A refusal must leave no half-read picture behind, even when the data breaks off partway.
        EXPECT_TRUE(read.empty());
        Image decoded;
        const bool ok = decoded.decode(c.bytes);
        const Image expected = stbDecode(c.bytes);
        // decode has to succeed on exactly the files stb can read and fail on the others.
        EXPECT_EQ(ok, !expected.empty());
        if (ok && c.samePixels) expectSamePicture(decoded, expected);
    }
}

TEST(EngineImage, PremultiplyingRoundsColourTimesAlphaOver255) {
    // Every colour value under every alpha, in each of the three channels; and
    // a picture whose texels do not come in fours, opaque ones among the rest.
    const std::vector<Image> pictures = {
        Image::generate(256, 256, [](int c, int a) {
            // Red, green and blue each run through all 256 values as c does, since 255 - c and the
            // XOR only reorder them.
            return engine::Color4B(uint8_t(c), uint8_t(255 - c), uint8_t(c ^ 0x5a), uint8_t(a));
        }),
        Image::generate(7, 3, [](int x, int y) {
            // 21 texels are five groups of four and one over. Columns 0, 3 and 6 carry partial
            // alpha, such as 37 * 3 + 1 = 112 at (3, 1), beside opaque neighbours.
            return engine::Color4B(uint8_t(x * 40), 200, uint8_t(y * 90), uint8_t(x % 3 ? 255 : 37 * x + y));
        }),
    };
    for (const Image& straight : pictures) {
        Image image = straight;
        image.premultiplyAlpha();
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const engine::Color4B in = straight.pixel(x, y), out = image.pixel(x, y);
                // Integer form of rounding value * a / 255 to the nearest. Value 1 under alpha 128
                // gives 511 / 510 = 1, and under alpha 127 gives 509 / 510 = 0.
                const auto rounded = [a = int(in.a)](int value) { return (2 * value * a + 255) / 510; };
                ASSERT_EQ(out.r, rounded(in.r)) << x << " " << y;
                ASSERT_EQ(out.g, rounded(in.g)) << x << " " << y;
                ASSERT_EQ(out.b, rounded(in.b)) << x << " " << y;
                ASSERT_EQ(out.a, in.a);
            }
        }
    }
}

TEST(EngineImage, WrittenPngIsValidAndReadsBackTheSamePixels) {
    // One row, one column, fewer rows than strips, and screen sizes split over several threads.
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {5, 3}, {1, 2000}, {2000, 1}, {700, 700}, {640, 1136}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Image written = Image::generate(width, height, [](int x, int y) {
            // Flat areas, gradients and noise, as on a screen.
            const uint8_t noise = uint8_t((x * 2654435761u) >> 24 ^ y * 97);
            return engine::Color4B(uint8_t(x / 64 * 40), uint8_t(y), (x + y) % 7 ? noise : 0, uint8_t(x % 3 ? 255 : y));
        });
        const std::string png = written.encodePNG();
        // The signature, the IHDR chunk, and the 12 bytes of framing that IDAT and IEND each need:
        // a real file must be longer.
        ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
        ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        std::string idat;
        std::vector<std::string> types;
        for (std::size_t at = 8; at + 12 <= png.size();) {
            const uint32_t length = bigEndian(png, at);
            // Checked before the chunk is cut out, so a wrong length ends the test instead of
            // reading past the file.
            ASSERT_LE(at + 12 + length, png.size());
            const std::string typed = png.substr(at + 4, 4 + length);
            types.push_back(typed.substr(0, 4));
            EXPECT_EQ(bigEndian(png, at + 8 + length),
                      uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))))
                << types.back();
            if (types.back() == "IHDR") {
                // `typed` starts with the four type letters, so the width is at 4, the height at
                // 8, and from 12 come depth 8, colour type 6 and three zeros for compression,
                // filter and interlace.
                EXPECT_EQ(bigEndian(typed, 4), uint32_t(width));
                EXPECT_EQ(bigEndian(typed, 8), uint32_t(height));
                EXPECT_EQ(typed.substr(12, 5), std::string("\x08\x06\x00\x00\x00", 5));
            }
            if (types.back() == "IDAT") idat += typed.substr(4);
            at += 12 + length;
        }
        // One IDAT is expected for every size, however the work was split.
        EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        // zlib checks the stream's structure and its Adler-32.
        std::string raw(std::size_t(height) * (std::size_t(width) * 4 + 1) + 1, '\0');
        // Goes in as the capacity and comes back as the size written. The buffer is one byte too
        // large, so a stream with an extra byte is caught by the comparison below.
        uLongf rawLength = uLongf(raw.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLength,
                             reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())),
                  Z_OK);
        // Each row is a filter byte and four bytes per pixel: 640 x 1136 gives 1136 * 2561 =
        // 2909296.
        EXPECT_EQ(rawLength, raw.size() - 1);
        // Read back with stb, so an error shared by the engine's own writer and reader cannot
        // hide.
        expectSamePicture(stbDecode(png), written);
    }
    EXPECT_TRUE(Image().encodePNG().empty());
}

TEST(EngineImage, SavedPngIsWrittenWholeUnderItsName) {
    testsupport::ScopedTempDir dir;
    const Image picture = Image::generate(30, 20, [](int x, int y) { return engine::Color4B(x, y, 7, 200); });
    const std::string path = dir.path() + "shot.png";
    ASSERT_TRUE(picture.savePNG(path));
    EXPECT_EQ(readFile(path), picture.encodePNG());
    // No file under the temporary name may be left once the picture is saved.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A missing folder is not created, and an empty picture is refused: both report false.
    EXPECT_FALSE(picture.savePNG(dir.path() + "missing/shot.png"));
    EXPECT_FALSE(Image().savePNG(dir.path() + "empty.png"));
}

// The game's screenshot run (its launch beside the window's opening, the
// readback, the writer) against the title drawn in this process the plain way.
TEST(ScreenshotRun, WritesTheTitleAsTheEngineDrawsIt) {
    testsupport::ScopedTempDir dir;
    const std::string shot = dir.path() + "title.png";
    // The offscreen and dummy drivers let the program run with no display or sound device. The
    // path is quoted for the shell.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" CONTRIO_PROGRAM "' --screenshot '" +
                                shot + "' --after 0 2>/dev/null";
    // std::system returns a wait status, so the exit code is meaningful only after WIFEXITED has
    // confirmed a normal exit.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    Image written;
    ASSERT_TRUE(written.decode(readFile(shot)));

    // Textures cached by earlier tests in this process would otherwise be reused here.
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::HeadlessApp headless;
    // Skipping comes after the program's run has been checked and before any shared setting is
    // changed, so that half of the test still counts without GL and nothing needs restoring.
    if (!engine::test::useGLRenderer(640, 1136)) GTEST_SKIP() << "no GL on the offscreen driver";
    auto* files = engine::FileUtils::getInstance();
    const std::string savedRoot = files->getAssetRoot();
    files->setAssetRoot(CONTRIO_RESOURCES_DIR);
    // As the program seeds a scripted run (2026-01-01 plus game time).
    UtilSeedClock::set([] { return 1767225600L + long(engine::Director::getInstance()->getTotalGameTime()); });
    AppDelegate app;
    ASSERT_TRUE(headless.launch(app));
    const Image drawn = engine::test::drawFrame(0);
    // The clock, textures, asset root and search folders are shared by the whole process, so they
    // are put back before the comparison, whose result then cannot affect later tests.
    UtilSeedClock::set(nullptr);
    engine::TextureCache::getInstance()->removeAllTextures();
    files->setAssetRoot(savedRoot);
    files->clearSearchPaths();
    expectSamePicture(written, drawn);
}

}  // namespace

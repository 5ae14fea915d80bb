// The one translation unit that holds stb's image decoder and PNG writer.
// The writer deflates with zlib at its fastest level instead of its own
// encoder, in slices on several threads for a large picture: a 640 x 1136
// screenshot takes a few milliseconds instead of tens, and the file comes out
// smaller.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Below this a picture deflates on the calling thread alone.
constexpr int kSliceBytes = 256 * 1024;
constexpr unsigned kMostSlices = 8;

// One slice as raw deflate blocks; all but the last end on a byte boundary
// without the final-block bit, so the slices join into one stream.
bool deflateSlice(const unsigned char* data, uInt length, bool last, std::vector<unsigned char>& out) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&stream, length) + 16);
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = length;
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}

unsigned char* deflateFast(unsigned char* data, int length, int* outLength, int /*stbQuality*/) {
    const unsigned slices = std::clamp(unsigned(length / kSliceBytes), 1u,
                                       std::min(kMostSlices, std::max(1u, std::thread::hardware_concurrency())));
    const std::size_t step = (std::size_t(length) + slices - 1) / slices;
    std::vector<std::vector<unsigned char>> parts(slices);
    std::vector<char> ok(slices, 0);
    auto work = [&](unsigned i) {
        const std::size_t begin = std::min(std::size_t(length), i * step);
        const std::size_t end = std::min(std::size_t(length), begin + step);
        ok[i] = deflateSlice(data + begin, uInt(end - begin), i + 1 == slices, parts[i]);
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < slices; ++i) helpers.emplace_back(work, i);
    work(0);
    for (std::thread& helper : helpers) helper.join();
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return nullptr;

    // zlib wrapping: header, the joined slices, the checksum of all the data.
    std::size_t total = 2 + 4;
    for (const auto& part : parts) total += part.size();
    auto* out = static_cast<unsigned char*>(std::malloc(total));
    if (!out) return nullptr;
    out[0] = 0x78;  // deflate, 32 KiB window
    out[1] = 0x01;  // fastest level; makes the header a multiple of 31
    std::size_t at = 2;
    for (const auto& part : parts) {
        std::memcpy(out + at, part.data(), part.size());
        at += part.size();
    }
    const uLong checksum = adler32(adler32(0, nullptr, 0), data, uInt(length));
    out[at++] = static_cast<unsigned char>(checksum >> 24);
    out[at++] = static_cast<unsigned char>(checksum >> 16);
    out[at++] = static_cast<unsigned char>(checksum >> 8);
    out[at++] = static_cast<unsigned char>(checksum);
    *outLength = int(at);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS deflateFast
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

// The one translation unit that holds stb's image decoder and PNG writer.
// The writer deflates with zlib at a fast level instead of its own encoder:
// a 640 x 1136 screenshot takes a few milliseconds instead of tens, and the
// file comes out smaller.
#include <zlib.h>

#include <cstdlib>

namespace {

unsigned char* deflateFast(unsigned char* data, int length, int* outLength, int /*stbQuality*/) {
    uLongf size = compressBound(uLong(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, uLong(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = int(size);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS deflateFast
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

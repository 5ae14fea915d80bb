// The one translation unit that holds stb's image decoder. PNG writing is
// Image::encodePNG's own, on zlib.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

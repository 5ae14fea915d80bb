#pragma once
// What a draw looks like to a driver that builds pixel code lazily: Mesa's
// software rasteriser (and some phone drivers) compile a variant of the
// pixel program for each new combination of these, on the draw that first
// uses it, which takes 10-30 ms of the frame on a slow CPU. Scissor
// rectangles, stencil reference values, uniforms and sizes beyond a power of
// two or not make no new variant.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

// How a texture samples: its texel layout, its filter and whether each side
// is a power of two (wrapping code differs for the two).
struct TextureKind {
    PixelFormat format = PixelFormat::RGBA8;
    bool linear = false;
    bool powerOfTwoWide = true;
    bool powerOfTwoHigh = true;
    constexpr bool operator==(const TextureKind&) const = default;
    static TextureKind of(int width, int height, PixelFormat format, bool linear);
};

struct DrawStateKey {
    // False: no texture bound (a draw of texture 0).
    bool textured = true;
    TextureKind texture;
    // BlendFunc::DISABLE: blending off.
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    StencilOp stencil = StencilOp::Off;
    // A mask draw that discards texels at or below a threshold alpha.
    bool alphaTested = false;
    // Into a render target (its own colour and stencil formats), not the window.
    bool intoTarget = false;
    // A grid mesh placed and swayed by the device (RenderDevice::drawGridWave), not flat vertices.
    bool gridWave = false;
    constexpr bool operator==(const DrawStateKey&) const = default;

    // The key of a draw of `state` sampling a texture of `kind` (null: none).
    static DrawStateKey of(const DrawState& state, const TextureKind* kind, bool intoTarget, bool gridWave);
};

// One line naming the key, e.g.
// "rgba8 linear pot npot; blend one one-minus-src-alpha; stencil off; window; flat".
std::string toText(const DrawStateKey& key);
// The key a line of toText() names; false for any other line.
bool parseDrawStateKey(std::string_view line, DrawStateKey& key);
// The keys of a list, one a line, in order; blank lines and '#' comments are
// skipped, and so is a line that names no key (with one log line).
std::vector<DrawStateKey> parseDrawStateList(std::string_view text);

}  // namespace engine

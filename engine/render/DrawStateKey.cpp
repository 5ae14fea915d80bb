/*
 * Reduces a draw's state to a small comparable key and converts that key to and from one line of
 * text. DrawStateKey::of builds the key, toText writes it as five parts joined by "; ", and
 * parseDrawStateKey splits such a line and hands the texture, blend and stencil parts to a helper
 * each. parseDrawStateList runs that parser over a whole text. Writer and parsers have to agree on
 * every word and on the order of the parts, so a change to one needs the same change in the other.
 */
#include "engine/render/DrawStateKey.h"

#include <array>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A power of two has a single bit set, so clearing its lowest bit leaves 0: 64 & 63 is 0, but 100
// & 99 is 96. Zero would pass the bit test too, hence n > 0.
constexpr bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Read in both directions, by nameOf and by parseFactor, so names must stay unique and hold no
// space, which would split them into two words.
constexpr std::array<std::pair<BlendFactor, std::string_view>, 6> kFactorNames{{
    {BlendFactor::Zero, "zero"},
    {BlendFactor::One, "one"},
    {BlendFactor::SrcAlpha, "src-alpha"},
    {BlendFactor::OneMinusSrcAlpha, "one-minus-src-alpha"},
    {BlendFactor::DstColor, "dst-color"},
    {BlendFactor::OneMinusDstColor, "one-minus-dst-color"},
}};

constexpr std::array<std::pair<StencilOp, std::string_view>, 4> kStencilNames{{
    {StencilOp::Off, "off"},
    {StencilOp::TestEqual, "test"},
    {StencilOp::WriteIncrement, "increment"},
    {StencilOp::WriteDecrement, "decrement"},
}};

std::string_view nameOf(BlendFactor factor) {
    for (const auto& [f, name] : kFactorNames) {
        if (f == factor) return name;
    }
    // Reached for a factor that is not in the table; parseFactor refuses "?", so such a line does
    // not read back.
    return "?";
}

std::string_view nameOf(StencilOp op) {
    for (const auto& [o, name] : kStencilNames) {
        if (o == op) return name;
    }
    return "?";
}

// Splits `text` at single spaces.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        // With no space left, find gives npos and substr takes the whole rest. Two spaces in a row
        // yield an empty word, which matches no name in the parsers.
        out.push_back(text.substr(0, space));
        if (space == std::string_view::npos) break;
        text.remove_prefix(space + 1);
    }
    return out;
}

bool parseFactor(std::string_view word, BlendFactor& factor) {
    for (const auto& [f, name] : kFactorNames) {
        if (name == word) {
            factor = f;
            return true;
        }
    }
    return false;
}

bool parseTexture(std::string_view part, DrawStateKey& key) {
    if (part == "untextured") {
        // key.texture keeps its defaults, as it does in DrawStateKey::of for a null kind, so the
        // two keys compare equal.
        key.textured = false;
        return true;
    }
    const std::vector<std::string_view> w = words(part);
    if (w.size() != 4) return false;
    TextureKind& kind = key.texture;
    if (w[0] != "rgba8" && w[0] != "alpha8") return false;
    kind.format = w[0] == "alpha8" ? PixelFormat::Alpha8 : PixelFormat::RGBA8;
    if (w[1] != "linear" && w[1] != "nearest") return false;
    kind.linear = w[1] == "linear";
    for (int side = 0; side < 2; ++side) {
        if (w[2 + side] != "pot" && w[2 + side] != "npot") return false;
        (side == 0 ? kind.powerOfTwoWide : kind.powerOfTwoHigh) = w[2 + side] == "pot";
    }
    key.textured = true;
    return true;
}

bool parseBlend(std::string_view part, BlendFunc& blend) {
    const std::vector<std::string_view> w = words(part);
    if (w.size() == 2 && w[0] == "blend" && w[1] == "off") {
        blend = BlendFunc::DISABLE;
        return true;
    }
    // The size test comes first so that w[1] and w[2] exist. A factor pair equal to DISABLE is
    // refused because toText writes it as "off", which leaves one spelling per blend.
    return w.size() == 3 && w[0] == "blend" && parseFactor(w[1], blend.src) && parseFactor(w[2], blend.dst) &&
           !(blend == BlendFunc::DISABLE);
}

bool parseStencil(std::string_view part, DrawStateKey& key) {
    const std::vector<std::string_view> w = words(part);
    if (w.size() < 2 || w.size() > 3 || w[0] != "stencil") return false;
    bool known = false;
    for (const auto& [op, name] : kStencilNames) {
        if (name == w[1]) {
            key.stencil = op;
            known = true;
        }
    }
    const bool writes = key.stencil == StencilOp::WriteIncrement || key.stencil == StencilOp::WriteDecrement;
    key.alphaTested = w.size() == 3;
    // "tested" is accepted only after a writing op, the same rule DrawStateKey::of applies:
    // "stencil increment tested" passes, "stencil test tested" does not.
    return known && (!key.alphaTested || (writes && w[2] == "tested"));
}

}  // namespace

TextureKind TextureKind::of(int width, int height, PixelFormat format, bool linear) {
    return TextureKind{format, linear, isPowerOfTwo(width), isPowerOfTwo(height)};
}

DrawStateKey DrawStateKey::of(const DrawState& state, const TextureKind* kind, bool intoTarget, bool gridWave) {
    DrawStateKey key;
    key.textured = kind != nullptr;
    if (kind) key.texture = *kind;
    key.blend = state.blend;
    key.stencil = state.stencil.op;
    const bool writes = key.stencil == StencilOp::WriteIncrement || key.stencil == StencilOp::WriteDecrement;
    // A threshold counts only for mask writes; with TestEqual and 0.5 the flag stays false, so
    // leftover thresholds do not split equal draws into different keys.
    key.alphaTested = writes && state.stencil.alphaThreshold < 1.0f;
    key.intoTarget = intoTarget;
    key.gridWave = gridWave;
    return key;
}

std::string toText(const DrawStateKey& key) {
    std::string text;
    if (key.textured) {
        const TextureKind& kind = key.texture;
        text += kind.format == PixelFormat::Alpha8 ? "alpha8" : "rgba8";
        text += kind.linear ? " linear" : " nearest";
        text += kind.powerOfTwoWide ? " pot" : " npot";
        text += kind.powerOfTwoHigh ? " pot" : " npot";
    } else {
        text += "untextured";
    }
    text += "; blend ";
    if (key.blend == BlendFunc::DISABLE) {
        text += "off";
    } else {
        text += nameOf(key.blend.src);
        text += ' ';
        text += nameOf(key.blend.dst);
    }
    text += "; stencil ";
    text += nameOf(key.stencil);
    if (key.alphaTested) text += " tested";
    text += key.intoTarget ? "; target" : "; window";
    text += key.gridWave ? "; grid wave" : "; flat";
    return text;
}

bool parseDrawStateKey(std::string_view line, DrawStateKey& key) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t end = line.find("; ");
        parts.push_back(line.substr(0, end));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 2);
    }
    if (parts.size() != 5) return false;
    // Filled apart from `key`, since the helpers may write some fields before they fail; the
    // caller's key changes only on success.
    DrawStateKey parsed;
    if (!parseTexture(parts[0], parsed) || !parseBlend(parts[1], parsed.blend) || !parseStencil(parts[2], parsed)) {
        return false;
    }
    if (parts[3] != "window" && parts[3] != "target") return false;
    parsed.intoTarget = parts[3] == "target";
    if (parts[4] != "flat" && parts[4] != "grid wave") return false;
    parsed.gridWave = parts[4] == "grid wave";
    key = parsed;
    return true;
}

std::vector<DrawStateKey> parseDrawStateList(std::string_view text) {
    std::vector<DrawStateKey> keys;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are skipped, so the warning gives the line's
        // position in the text.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        DrawStateKey key;
        if (parseDrawStateKey(line, key)) {
            keys.push_back(key);
        } else {
            // The view is not null-terminated, so its length is passed along with the pointer.
            logWarning("draw states: line %d names no draw state: %.*s", lineNumber, int(line.size()), line.data());
        }
    }
    return keys;
}

}  // namespace engine

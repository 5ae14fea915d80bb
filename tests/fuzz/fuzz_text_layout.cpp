// Text layout of arbitrary UTF-8 in the game's font and its fallbacks: the
// first byte picks the box and the rules, the rest is the text. Every character gets a place on a
// line that exists.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/text/Label.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::writableFolder();
    if (size == 0) return 0;
    static std::shared_ptr<engine::SizedFont> font = [] {
        // The desktop program's fallbacks, where they are installed.
        std::vector<std::string> fallbacks;
        for (const char* path : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            if (std::filesystem::exists(path)) fallbacks.emplace_back(path);
        }
        engine::FontCache::shared().setFallbackFonts(fallbacks);
        return engine::FontCache::shared().get("rounded-mplus-1m-bold.ttf", 24);
    }();
    if (!font) std::abort();
    engine::TextLayoutOptions options;
    options.maxLineWidth = static_cast<float>((data[0] & 0x1F) * 16);
    options.breakWithoutSpace = (data[0] & 0x20) != 0;
    options.hAlignment = (data[0] & 0x40) ? engine::TextHAlignment::Center : engine::TextHAlignment::Left;
    options.vAlignment = (data[0] & 0x80) ? engine::TextVAlignment::Bottom : engine::TextVAlignment::Top;
    const std::string utf8 = fuzzsupport::text(data + 1, size - 1);
    const std::u32string text = engine::decodeUtf8(utf8);
    const engine::TextLayout layout = engine::layoutText(font.get(), text, options);
    if (layout.letters.size() != text.size()) std::abort();
    for (const auto& letter : layout.letters) {
        if (letter.line < 0 || letter.line >= std::max(layout.lineCount, 1)) std::abort();
    }
    // The same through a label, with its letter nodes.
    if (engine::Label* label = engine::Label::createWithTTF(utf8, "rounded-mplus-1m-bold.ttf", 24,
                                                             engine::Size(options.maxLineWidth, 0))) {
        for (int i = 0; i < label->getStringLength(); i += 7) label->getLetter(i);
    }
    engine::AutoreleasePool::drain();
    return 0;
}

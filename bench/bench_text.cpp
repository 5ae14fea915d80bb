// Text costs, each against a baseline of the same run: a warm layout of a
// balloon line against the floor of one glyph lookup per character, and the
// first glyph that needs the CJK fallback face against a cold first glyph of
// the game font (with the resident memory the fallback adds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

namespace {

using namespace engine;

constexpr const char* kGameFont = "rounded-mplus-1m-bold.ttf";
constexpr const char* kCjkFallback = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr float kBalloonFontSize = 28;
constexpr float kBalloonWidth = 480;

const std::u32string& balloonLine() {
    static const std::u32string text = decodeUtf8(
        "记者：请问社长，贵公司的产品是否真的存在问题？如果存在，为什么一直没有公开说明呢？"
        "我们需要一个解释。 (This is the line a reporter reads out.)");
    return text;
}

void useGameFont() {
    auto* files = FileUtils::getInstance();
    files->setAssetRoot(CONTRIO_RESOURCES_DIR);
    files->clearSearchPaths();
    files->addSearchPath("fonts");
}

// Nanoseconds per call of `work`, over about a fifth of a second.
template <class Work>
double nanosecondsPerRun(Work work) {
    using Clock = std::chrono::steady_clock;
    long runs = 0;
    const auto start = Clock::now();
    auto now = start;
    while (now - start < std::chrono::milliseconds(200)) {
        for (int i = 0; i < 64; ++i) work();
        runs += 64;
        now = Clock::now();
    }
    return std::chrono::duration<double, std::nano>(now - start).count() / double(runs);
}

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_TextLayoutWarm(benchmark::State& state) {
    useGameFont();
    FontCache::shared().setFallbackFonts({});
    auto font = FontCache::shared().get(kGameFont, kBalloonFontSize);
    if (!font) {
        state.SkipWithError("game font missing");
        return;
    }
    TextLayoutOptions options;
    options.maxLineWidth = kBalloonWidth;
    const std::u32string& text = balloonLine();
    auto layout = [&] { benchmark::DoNotOptimize(layoutText(font.get(), text, options)); };
    auto glyphFloor = [&] {
        float pen = 0;
        for (char32_t c : text) pen += font->glyph(c).advance;
        benchmark::DoNotOptimize(pen);
    };
    layout();
    for (auto _ : state) layout();
    state.counters["vs_glyph_floor"] = nanosecondsPerRun(layout) / nanosecondsPerRun(glyphFloor);
}
BENCHMARK(BM_TextLayoutWarm);

void BM_TextFirstFallbackGlyph(benchmark::State& state) {
    if (!std::filesystem::exists(kCjkFallback)) {
        state.SkipWithError("no CJK fallback font installed");
        return;
    }
    useGameFont();
    // A letter the game font lacks and the fallback has, against one it has.
    const char32_t missing = U'Ω';
    const char32_t present = U'首';
    auto firstGlyph = [](char32_t c) {
        FontCache::shared().clear();
        FontCache::shared().setFallbackFonts({kCjkFallback});
        benchmark::DoNotOptimize(FontCache::shared().get(kGameFont, kBalloonFontSize)->glyph(c));
    };
    firstGlyph(present);
    const double before = residentMiB();
    firstGlyph(missing);
    state.counters["fallback_rss_mib"] = residentMiB() - before;
    for (auto _ : state) firstGlyph(missing);
    using Clock = std::chrono::steady_clock;
    auto timeOne = [&](char32_t c) {
        const auto start = Clock::now();
        for (int i = 0; i < 20; ++i) firstGlyph(c);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / 20;
    };
    const double fallbackMs = timeOne(missing);
    state.counters["fallback_ms"] = fallbackMs;
    state.counters["vs_game_font_glyph"] = fallbackMs / timeOne(present);
}
BENCHMARK(BM_TextFirstFallbackGlyph)->Unit(benchmark::kMillisecond);

}  // namespace

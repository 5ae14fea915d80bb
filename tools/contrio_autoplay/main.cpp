// contrio_autoplay: plays the real game headless, with taps only, through
// every stage to each of its endings and game overs, collecting all sixty
// presents in one profile; prints one row per stage and exits 1 on any fault.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "Autoplay.h"

namespace {

// Prints to stderr for --help as well as for a bad command line; the exit status tells the two
// apart.
void usage() {
    std::fprintf(
        stderr,
        "usage: contrio_autoplay [--resources DIR] [--profile DIR [--journal FILE] [--check-only] [--disk-full]]\n"
        "                        [--runs N] [--most-presents N] [--phases] [--gl] [--draw-states FILE]\n"
        "  --resources   the asset folder whose stages are played (default: the source tree's Resources)\n"
        "  --profile     keep progress in DIR (writable folder and store) and go on from what it holds;\n"
        "                at start the stored progress is checked against the journal of what was written\n"
        "  --journal     the journal file (default DIR/autoplay.journal)\n"
        "  --check-only  only check the profile against its journal\n"
        "  --disk-full   writes are expected to fail: check that each failure is reported\n"
        "  --runs        stop after N runs\n"
        "  --most-presents  stop before a run that would win more than N presents\n"
        "  --phases      print a line at each screen reached (for the soak script)\n"
        "  --gl          draw every frame on the GL ES device in an offscreen window (SDL_VIDEODRIVER=offscreen)\n"
        "  --draw-states write the draw states met, first met first, to FILE: the list the game warms up\n");
}

// A whole number of at least 0, or nothing.
std::optional<int> parseCount(const char* text) {
    // strtol leaves `end` at the first character it did not take: end == text means there was no
    // number, and a leftover as in "12x" is refused too. A number too large for long comes back
    // clamped, so the upper bound catches it, and what passes fits an int.
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000000) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    autoplay::Options options;
    options.resources = CONTRIO_RESOURCES_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag that needs a value but stands last matches no branch of its own and falls to the
        // final else, which prints the usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--resources" && hasValue) {
            // The increment takes the value out of the loop whatever it looks like, so
            // "--resources --gl" names a folder "--gl".
            options.resources = argv[++i];
        } else if (arg == "--profile" && hasValue) {
            options.profile = argv[++i];
        } else if (arg == "--draw-states" && hasValue) {
            options.drawStates = argv[++i];
        } else if (arg == "--journal" && hasValue) {
            options.journal = argv[++i];
        } else if ((arg == "--runs" || arg == "--most-presents") && hasValue) {
            // Negative counts are refused, so the -1 that means no limit comes only from leaving
            // the flag out; 0 is a valid count.
            const std::optional<int> count = parseCount(argv[++i]);
            if (!count) {
                usage();
                return 2;
            }
            (arg == "--runs" ? options.maxRuns : options.mostPresents) = *count;
        } else if (arg == "--check-only") {
            options.checkOnly = true;
        } else if (arg == "--disk-full") {
            options.diskFull = true;
        } else if (arg == "--phases") {
            options.phases = true;
        } else if (arg == "--gl") {
            options.gl = true;
        } else {
            usage();
            // Asking for help is a success; a bad command line gives 2, distinct from the 1 of a
            // run with faults.
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    // Tested after the loop so that the flags may come in any order.
    if ((options.checkOnly || options.diskFull || !options.journal.empty()) && options.profile.empty()) {
        usage();
        return 2;
    }
    return autoplay::Autoplay(options).run();
}

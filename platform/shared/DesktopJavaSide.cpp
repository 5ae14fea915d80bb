/*
 * Answers the game's Java calls on a desktop by writing log lines, updating one ad state and
 * opening web pages. `registerDesktopJavaSide` stores the link opener and puts the handlers on the
 * bridge; they run later, when the game calls. The ad handlers change the state that overlays read
 * through `desktopAdState`, while shares and ad taps go through `showPage` to the opener. The
 * opener and the state are function-local statics, so both exist from their first use.
 */
#include "DesktopJavaSide.h"

#include <cctype>
#include <functional>
#include <string>

#include "Ads/nend/NendNativeAd.h"
#include "Util/JavaClasses.h"
#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"

namespace {

using engine::JavaArgument;
using Arguments = std::vector<JavaArgument>;

// Gives an empty string for an index past the end or an argument of another type, so handlers can
// ask without checking first.
std::string text(const Arguments& arguments, size_t index) {
    if (index >= arguments.size()) return {};
    if (const auto* s = std::get_if<std::string>(&arguments[index])) return *s;
    return {};
}

void logLine(const std::string& line) { engine::logWrite(engine::LogPriority::Debug, "java", line); }

// Percent-encodes everything but unreserved characters, so any stage title
// travels as data inside the address.
std::string urlEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char is not a valid input for `isalnum` and would give a
    // negative index after the shift. UTF-8 text is encoded byte by byte.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // High half first, then low: '&' is 0x26, so the digits are hex[2] and hex[6] and the
            // result is %26.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

LinkOpener& linkOpener() {
    static LinkOpener opener;
    return opener;
}

// Shows `url` through the platform's opener; `failedLine` is logged when it cannot.
void showPage(const std::string& url, const std::string& failedLine) {
    // Calling an empty std::function throws, so this test has to come before the call below.
    if (!linkOpener()) {
        logLine("not opened in a scripted run: " + url);
        return;
    }
    if (!linkOpener()(url)) logLine(failedLine);
}

// The single writable state. It lives until the program exits, so the overlays may keep a pointer
// to it.
DesktopAdState& adState() {
    static DesktopAdState state;
    return state;
}

// `change` notes in the ad state what the call would do on a phone.
void registerLogged(const char* className, const char* label, const char* method, const char* signature,
                    std::function<void(DesktopAdState&)> change = nullptr) {
    std::string line = std::string(label) + "." + method;
    // Both captures are copies, since the handler outlives this call and its parameters.
    engine::JavaBridge::registerStaticMethod(className, method, signature, [line, change](const Arguments& arguments) {
        std::string shown = line;
        // Ad-unit ids and analytics texts are not secret; show the first argument.
        if (!arguments.empty()) shown += " " + text(arguments, 0);
        logLine(shown);
        if (change) change(adState());
    });
}

}  // namespace

void registerDesktopJavaSide(LinkOpener openLink) {
    // The handlers look the opener up at each call, so a second registration would also change it
    // for those already registered.
    linkOpener() = std::move(openLink);
    const char* s = "(Ljava/lang/String;)V";
    const char* none = "()V";
    for (const char* method : {"initBanner", "initRectangle", "initInterstitial"}) {
        registerLogged(JavaClasses::kAdMob, "AdMob", method, s);
    }
    registerLogged(JavaClasses::kAdMob, "AdMob", "showBanner", none, [](DesktopAdState& ads) { ads.bannerShown = true; });
    registerLogged(JavaClasses::kAdMob, "AdMob", "hideBanner", none, [](DesktopAdState& ads) { ads.bannerShown = false; });
    registerLogged(JavaClasses::kAdMob, "AdMob", "setBannerTop", none, [](DesktopAdState& ads) { ads.bannerAtTop = true; });
    registerLogged(JavaClasses::kAdMob, "AdMob", "setBannerBottom", none,
                   [](DesktopAdState& ads) { ads.bannerAtTop = false; });
    // Counted, not flagged: a reader compares the number with the last one it saw and so notices a
    // repeated show too.
    registerLogged(JavaClasses::kAdMob, "AdMob", "showInterstitial", none,
                   [](DesktopAdState& ads) { ++ads.admobInterstitials; });
    registerLogged(JavaClasses::kAdMob, "AdMob", "showRectangle", none,
                   [](DesktopAdState& ads) { ads.rectangleShown = true; });
    registerLogged(JavaClasses::kAdMob, "AdMob", "hideRectangle", none,
                   [](DesktopAdState& ads) { ads.rectangleShown = false; });
    // Registered directly because `registerLogged` prints the first argument through `text`, which
    // would leave a float blank, and its `change` does not receive the arguments.
    engine::JavaBridge::registerStaticMethod(JavaClasses::kAdMob, "setRectangleBottomMargin", "(F)V",
                                             [](const Arguments& arguments) {
                                                 // The F in the signature stands for a float;
                                                 // `std::get` throws if the argument holds another
                                                 // type.
                                                 float margin = arguments.empty() ? 0.f : std::get<float>(arguments[0]);
                                                 logLine("AdMob.setRectangleBottomMargin " + std::to_string(margin));
                                                 adState().rectangleBottomMargin = margin;
                                             });
    // The house-ad key stays out of the log.
    engine::JavaBridge::registerStaticMethod(JavaClasses::kHouseAd, "initInterstitial",
                                             "(Ljava/lang/String;Ljava/lang/String;)V", [](const Arguments& arguments) {
                                                 logLine("HouseAd.initInterstitial " + text(arguments, 0));
                                             });
    registerLogged(JavaClasses::kHouseAd, "HouseAd", "showInterstitial", none,
                   [](DesktopAdState& ads) { ++ads.houseInterstitials; });
    registerLogged(JavaClasses::kHouseAd, "HouseAd", "cancelInterstitial", none);

    registerLogged(JavaClasses::kGoogleAnalytics, "GoogleAnalytics", "setup", s);
    registerLogged(JavaClasses::kGoogleAnalytics, "GoogleAnalytics", "trackView", s);
    engine::JavaBridge::registerStaticMethod(
        JavaClasses::kGoogleAnalytics, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
        [](const Arguments& arguments) {
            // The number is the fourth argument, index 3, hence the size test; with fewer
            // arguments 0 is logged.
            int value = arguments.size() > 3 ? std::get<int>(arguments[3]) : 0;
            logLine("GoogleAnalytics.trackEvent " + text(arguments, 0) + " / " + text(arguments, 1) + " / " +
                    text(arguments, 2) + " / " + std::to_string(value));
        });

    engine::JavaBridge::registerStaticMethod(
        JavaClasses::kShare, "twitter", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        [](const Arguments& arguments) {
            logLine("Share.twitter " + text(arguments, 1));
            // The message and the address are encoded separately, so an '&' inside either cannot
            // begin a new query parameter.
            showPage("https://twitter.com/intent/tweet?text=" + urlEncode(text(arguments, 0)) +
                         "&url=" + urlEncode(text(arguments, 2)),
                     "Share: the post page could not be opened");
        });

    // The native-ad module's tap on a filled ad (a local ad file on desktop).
    engine::JavaBridge::registerStaticMethod(
        nend_module::kJavaClass, nend_module::kJavaOpenLink, nend_module::kJavaOpenLinkSignature,
        [](const Arguments& arguments) {
            logLine("NendNativeAd.openLink " + text(arguments, 0));
            // Passed on as it is: a whole address is expected here, and encoding would turn its
            // ':' and '/' into %3A and %2F.
            showPage(text(arguments, 0), "NendNativeAd: the ad's page could not be opened");
        });
}

const DesktopAdState& desktopAdState() { return adState(); }

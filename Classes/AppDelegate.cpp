/*
 * Runs the launch in a fixed order: search folders, click sound, view set-up, draw states, game
 * services, keyboard control and then the first scene. The services repair saved progress and
 * start analytics and ads before any scene is created. Going to the background and returning only
 * stop and restart the director's animation.
 */
#include "AppDelegate.h"

#include "Ads/AdsManager.h"
#include "BuildSettings.h"
#include "KeyboardControl.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/SoundManager.h"
#include "Manager/UserDataManager.h"
#include "Scene/Debug_LoadContrioScene.h"
#include "Scene/TitleScene.h"
#include "Util/Const.h"
#include "Util/GoogleAnalytics.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawStateKey.h"

namespace {
constexpr int kCharaFolders = 27;  // chara_1 .. chara_27; there is no chara_0
}  // namespace

// The static local is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const engine::AppIdentity& AppDelegate::identity() {
    static const engine::AppIdentity game{"Contrio", "contrio", engine::Size(640, 1136)};
    return game;
}

engine::GLContextAttrs AppDelegate::initGLContextAttrs() { return {8, 8, 8, 8, 24, 8}; }

std::vector<std::string> AppDelegate::getSearchFolders() {
    std::vector<std::string> folders = {"fonts", "images", "images/bomb", "images/chara"};
    // The upper bound is included because numbering starts at 1.
    for (int chara = 1; chara <= kCharaFolders; ++chara) folders.push_back("images/chara/chara_" + std::to_string(chara));
    for (const char* folder : {"images/clear", "images/debug", "images/ending", "images/final", "images/gameover",
                               "images/grade", "images/help", "images/icon", "images/loading", "images/modal",
                               "images/play", "images/present_detail", "images/rectangle_ad", "images/result",
                               "images/select_contrio", "images/share"}) {
        folders.push_back(folder);
    }
    // Stage folders count from 0, so the last one is kContrioCount - 1.
    for (int stage = 0; stage < Const::kContrioCount; ++stage) {
        folders.push_back("images/contrio/contrio_" + std::to_string(stage));
    }
    for (const char* folder : {"images/contrio_detail", "images/stage_bg", "images/stage_table", "images/title",
                               "shaders", "contrio", "sound"}) {
        folders.push_back(folder);
    }
    return folders;
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* files = engine::FileUtils::getInstance();
    // Has to come before the first asset is asked for by bare file name. The list's order is kept,
    // and changing it can change which of two files with the same name is found.
    for (const std::string& folder : getSearchFolders()) files->addSearchPath(folder);

    // The first button press should not wait for the click to load.
    SoundManager::getInstance()->preloadSoundEffect(SoundConst::SeClick);

    // The platform layer owns the window (titled "Contrio"); the game sets up how it is used.
    auto* director = engine::Director::getInstance();
    // The interval is in seconds, about 0.0167 per frame.
    director->setAnimationInterval(1.0 / 60);
    director->setProjection2D();
    director->setDepthTest(false);
    const engine::Size design = identity().designSize;
    director->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
    // Drivers that compile per draw state then do it on quiet frames, not mid-play.
    const std::string drawStates = files->getStringFromFile(kDrawStatesFile);
    // A missing or empty file does not stop the launch; the empty text is still passed to the
    // parser below.
    if (drawStates.empty()) engine::log("%s is missing: draw states are built when first drawn", kDrawStatesFile);
    director->warmUpDrawStates(engine::parseDrawStateList(drawStates));

    // Must run before a scene is created: SDK::admob() stops the program while the ad registry
    // does not exist.
    initialize();
    KeyboardControl::install();

    if (startWithDownloader_) {
        director->runWithScene(downloaderAddress_.empty() ? Debug_LoadContrioScene::createScene()
                                                          : Debug_LoadContrioScene::createScene(downloaderAddress_));
    } else {
        director->runWithScene(TitleScene::createScene());
    }
    return true;
}

// Only stores the choice, so it has an effect only when called before
// applicationDidFinishLaunching() picks the scene.
void AppDelegate::startWithStageDownloader(const std::string& serviceAddress) {
    startWithDownloader_ = true;
    downloaderAddress_ = serviceAddress;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

void AppDelegate::initialize() {
    // Before any screen reads progress: what a kill or a damaged store left out of line.
    ContrioDataManager::getInstance()->repairProgress();
    setupAnalytics();
    setupAd();
    // Set last, so the flag is raised only after repair, analytics and ads have been set up.
    UserDataManager::setAlreadyInitialize(true);
}

void AppDelegate::setupAnalytics() { GoogleAnalytics::setup(BuildSettings::kAnalyticsId); }

void AppDelegate::setupAd() {
    // Does nothing when the registry already exists, but init() then still replaces its providers
    // with new ones.
    Singleton<SDK::AdsManager>::createInstance();
    auto* ads = Singleton<SDK::AdsManager>::getInstance();
    ads->init();
    // init() leaves the banner at the bottom and hidden, so this call is what first brings it up.
    if (SDK::Ads* admob = ads->getAds(SDK::kAdTypeAdmob)) admob->showBanner();
}

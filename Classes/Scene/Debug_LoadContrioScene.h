#pragma once
// A developer entry: downloads the twenty stage files one after another and
// then the presents catalogue from the stage-data service, showing a caption
// and a bar, and enters the game as the title's start would. A second button
// enters at once. No other scene leads here.
#include <string>
#include <vector>

#include "engine/render/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

class Debug_LoadContrioScene : public engine::Layer {
public:
    // One download: the caption's name and the address of the stage.
    struct LoadData {
        std::string name;
        std::string url;
    };

    // Downloads from the stage-data service of the build settings.
    static engine::Scene* createScene();
    // Downloads from `serviceAddress` (a developer's own server).
    static engine::Scene* createScene(const std::string& serviceAddress);
    static Debug_LoadContrioScene* create(const std::string& serviceAddress);
    using engine::Layer::init;
    bool init(const std::string& serviceAddress);

    // The service address with the query parameter id set to `id` ("0".."19" or "present").
    static std::string addressWithId(const std::string& serviceAddress, const std::string& id);

    // The caption above the bar (nullptr before the download starts).
    engine::Label* getStatusLabel() const { return statusLabel; }
    engine::ProgressBar* getProgressBar() const { return progressBar; }
    engine::Button* getStartButton() const { return startButton; }
    engine::Button* getSkipButton() const { return skipButton; }

private:
    Debug_LoadContrioScene();

    void loadStart();
    void load();
    void loadPresentStart();
    void loadPresentEnd();
    void fail();
    void start();

    float visibleWidth;
    float visibleHeight;
    std::string serviceAddress;
    std::vector<LoadData> loads;
    int loadIndex = 0;
    engine::ProgressBar* progressBar = nullptr;
    engine::Label* statusLabel = nullptr;
    engine::Node* gauge = nullptr;
    engine::Button* startButton = nullptr;
    engine::Button* skipButton = nullptr;
};

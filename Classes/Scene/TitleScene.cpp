#include "Scene/TitleScene.h"

#include "Manager/SoundManager.h"
#include "engine/ui/Button.h"
#include "engine/render/Sprite.h"

TitleScene::TitleScene() { SoundManager::getInstance()->preloadBgm(SoundConst::BgmTitle); }

engine::Scene* TitleScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    TitleScene* layer = TitleScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() {
    auto* layer = new TitleScene();
    return engine::autoreleaseIfBuilt(layer, layer->init());
}

bool TitleScene::init() { return BaseScene::init(); }

void TitleScene::onExit() { BaseScene::onExit(); }

void TitleScene::animationFlash() {}
void TitleScene::animationLogo() {}
void TitleScene::animationBtns() {}
void TitleScene::animationBtnStart() { isReady = true; }
void TitleScene::onClickStart() {}
void TitleScene::onClickSound() {}
void TitleScene::onClickTwitter() {}
void TitleScene::onClickHelp() {}
void TitleScene::onClickFinal() {}

#include "Scene/SelectContrioScene.h"

#include "Manager/SoundManager.h"
#include "UI/ContrioCellLayer.h"
#include "engine/ui/ScrollView.h"

SelectContrioScene::SelectContrioScene() { SoundManager::getInstance()->preloadBgm(SoundConst::Bgm); }

engine::Scene* SelectContrioScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    SelectContrioScene* layer = SelectContrioScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

SelectContrioScene* SelectContrioScene::create() {
    auto* layer = new SelectContrioScene();
    return engine::autoreleaseIfBuilt(layer, layer->init());
}

bool SelectContrioScene::init() { return BaseScene::init(); }

void SelectContrioScene::drawStart() {}
void SelectContrioScene::createHeader() {}
void SelectContrioScene::createScrollView() {}
void SelectContrioScene::addListener() {}
void SelectContrioScene::showModel(int index) { selectedIndex = index; }
void SelectContrioScene::didSelectPlay_ContrioDetailModalDelegate() {}

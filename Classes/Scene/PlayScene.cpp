#include "Scene/PlayScene.h"

engine::Scene* PlayScene::createScene(int contrioId) {
    engine::Scene* scene = engine::Scene::create();
    PlayScene* layer = PlayScene::create(contrioId);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

PlayScene* PlayScene::create(int contrioId) {
    auto* scene = new PlayScene();
    return engine::autoreleaseIfBuilt(scene, scene->init(contrioId));
}

bool PlayScene::init(int contrioId) {
    (void)contrioId;
    return BaseScene::init();
}

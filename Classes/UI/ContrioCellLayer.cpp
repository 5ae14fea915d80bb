#include "UI/ContrioCellLayer.h"

ContrioCellLayer* ContrioCellLayer::create(const engine::Size& visibleSize) {
    auto* cell = new ContrioCellLayer();
    return engine::autoreleaseIfBuilt(cell, cell->init(visibleSize));
}

ContrioCellLayer* ContrioCellLayer::createInfeed(const engine::Size& visibleSize) {
    auto* cell = new ContrioCellLayer();
    return engine::autoreleaseIfBuilt(cell, cell->initInfeed(visibleSize));
}

ContrioCellLayer::~ContrioCellLayer() = default;

bool ContrioCellLayer::init(const engine::Size&) { return engine::Layer::init(); }

bool ContrioCellLayer::initInfeed(const engine::Size& visibleSize) { return init(visibleSize); }

void ContrioCellLayer::draw(const Contrio& record, const std::array<bool, 3>&) { contrioId = record.id; }

#include "Modal/ContrioDetailModal.h"

ContrioDetailModal* ContrioDetailModal::create(const Contrio& record) {
    auto* modal = new ContrioDetailModal();
    return engine::autoreleaseIfBuilt(modal, modal->init(record));
}

bool ContrioDetailModal::init(const Contrio& record) {
    if (!engine::Layer::init()) return false;
    contrioId = record.id;
    return true;
}

void ContrioDetailModal::show() {}
void ContrioDetailModal::hide() {}
void ContrioDetailModal::onClickTwitter() {}
void ContrioDetailModal::onClickPlay() { isEnabled = false; }
void ContrioDetailModal::onClickBack() {}
void ContrioDetailModal::didSelect_UIEndingListNodeDelegate(int) {}

#pragma once
// The stage list's native ad: the client of the list's placement, with the
// binder that names the cell's two labels, filling one ad cell.
#include "Ads/nend/NendNativeAdBinder.h"
#include "Ads/nend/NendNativeAdClient.h"
#include "UI/ContrioCellLayer.h"

namespace SDK {

class ListCellAd : public CellAd {
public:
    // The list's placement, from the build settings.
    ListCellAd();
    // Until an ad arrives the labels keep what they show; a failed load leaves them so.
    void fill(engine::Label* prLabel, engine::Label* longTextLabel) override;

private:
    nend_module::NendNativeAdClient client;
    nend_module::NendNativeAdBinder binder;
};

}  // namespace SDK

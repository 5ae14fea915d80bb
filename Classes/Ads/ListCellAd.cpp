/*
 * Loads a native ad for a stage-list cell and writes its texts into two labels the caller
 * supplies.
 */
#include "Ads/ListCellAd.h"

#include "BuildSettings.h"
#include "engine/text/Label.h"

namespace SDK {

ListCellAd::ListCellAd() : client(BuildSettings::kNendApiKey, BuildSettings::kNendSpotList) {
    binder.setPrText_Name(ContrioCellLayer::kPrLabelName);
    binder.setLongText_Name(ContrioCellLayer::kLongTextLabelName);
}

void ListCellAd::fill(engine::Label* prLabel, engine::Label* longTextLabel) {
    // The labels are captured as bare pointers and the result comes later, so they must outlive
    // the pending load. Destroying this object first cancels it.
    client.loadAd([prLabel, longTextLabel](nend_module::NendNativeAd* ad, int resultCode, const std::string&) {
        if (resultCode != nend_module::kLoadSuccess || !ad) return;
        prLabel->setString(ad->prTextForAdvertisingExplicitly(0));
        longTextLabel->setString(ad->getShortText());
        // The long text is the tappable ad area.
        ad->activateAdView(longTextLabel, prLabel);
    });
}

}  // namespace SDK

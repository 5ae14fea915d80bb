#pragma once
// The full-screen rectangle ad: a dim layer, the AdMob rectangle ad drawn by
// the provider outside the scene, and a close button that brings the banner back.
#include "Modal/Modal.h"
#include "engine/ui/Button.h"

class TrapRectangleAdModal : public ModalLayer {
public:
    // Builds the modal and brings the rectangle ad up at once; nullptr when the build fails.
    static TrapRectangleAdModal* create();
    bool init() override;

    // Brings the banner back and removes the modal.
    engine::Button* getCloseButton() const { return closeButton; }

protected:
    TrapRectangleAdModal() = default;

private:
    engine::Button* closeButton = nullptr;
};

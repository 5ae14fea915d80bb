#pragma once
// The player paused: Retry, Give up and Close over a dimmed screen. It works
// while the engine is paused, since touches still arrive then.
#include "Modal/Modal.h"
#include "engine/ui/Button.h"

class PauseModalDelegate {
public:
    virtual void didSelectRetry_PauseModalDelegate() = 0;
    virtual void didSelectGiveup_PauseModalDelegate() = 0;
    virtual void didSelectClose_PauseModalDelegate() = 0;

protected:
    ~PauseModalDelegate() = default;
};

class PauseModal : public Modal<PauseModalDelegate> {
public:
    // The modal, fully visible at once; nullptr when the build fails.
    static PauseModal* create();
    bool init() override;

    // Without a delegate a button only closes the modal, silently.

    engine::Button* getCloseButton() const { return closeButton; }

protected:
    PauseModal() = default;

private:
    engine::Button* closeButton = nullptr;
};

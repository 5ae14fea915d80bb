#pragma once
// The stage is cleared: the screen dims, a cheering character fades in before
// turning rays, then an OK button leads on to the result.
#include "engine/scene/Scene.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

class ClearModalDelegate {
public:
    // The OK button has just appeared.
    virtual void didShowBtn_ClearModalDelegate() = 0;
    // OK was pressed and the modal's exit has ended.
    virtual void didSelectOk_ClearModalDelegate() = 0;

protected:
    ~ClearModalDelegate() = default;
};

class ClearModal : public engine::Layer {
public:
    // The modal, invisible until show(); nullptr when the build fails.
    static ClearModal* create();
    bool init() override;

    // Not owned; a null delegate drops the events.
    void setDelegate(ClearModalDelegate* delegate) { this->delegate = delegate; }
    // Dims the screen, then delayShow(); OK appears 1.6 s after the call.
    void show();
    // Character and rays fade in; the OK button follows.
    void delayShow();
    // Fades out and then reports OK; the delegate replaces the scene, modal and all.
    void hide();

protected:
    ClearModal() = default;

private:
    ClearModalDelegate* delegate = nullptr;
    engine::Sprite* chara = nullptr;
    engine::Sprite* flash = nullptr;
    engine::Button* okButton = nullptr;
};

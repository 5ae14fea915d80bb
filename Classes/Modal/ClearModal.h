#pragma once
// The stage is cleared: the screen dims, a cheering character fades in before
// turning rays, then an OK button leads on to the result.
#include "Modal/Modal.h"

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

class ClearModal : public Modal<ClearModalDelegate> {
public:
    // The modal, invisible until show(); nullptr when the build fails.
    static ClearModal* create();
    bool init() override;

    // Dims the screen, then delayShow(); OK appears 1.6 s after the call.
    void show();
    // Character and rays fade in; the OK button follows.
    void delayShow();
    // Fades out and then reports OK; the delegate replaces the scene, modal and all.
    void hide();

    // Hidden until the character has faded in.
    engine::Button* getOkButton() const { return okButton; }

protected:
    ClearModal() = default;

private:
    engine::Sprite* chara = nullptr;
    engine::Sprite* flash = nullptr;
    engine::Button* okButton = nullptr;
};

#pragma once
// A short message in a box that grows with its text, with OK and, on request,
// cancel. The delegate hears of OK only after the box has shrunk away.
#include <functional>
#include <string>

#include "engine/render/NineSliceSprite.h"
#include "Modal/Modal.h"
#include "engine/ui/Button.h"

class SimpleModalDelegate {
public:
    virtual ~SimpleModalDelegate() = default;
    virtual void didSelectOk_SimpleModalDelegate() = 0;
};

class SimpleModal : public Modal<SimpleModalDelegate> {
public:
    // Tag of the message box inside the panel.
    static constexpr int kBoxTag = 0;

    // `text` over OK, and a cancel button left of it when `withCancel`;
    // nullptr when the build fails.
    static SimpleModal* create(const std::string& text, bool withCancel);
    // The box grows from nothing (0.4 s, bouncing).
    void show();
    // The box shrinks away (0.2 s), then `callback` runs, then the modal goes.
    void hide(std::function<void()> callback);

    engine::NineSliceSprite* getBox() const { return box; }
    engine::Button* getOkButton() const { return okButton; }
    // nullptr without cancel.
    engine::Button* getCancelButton() const { return cancelButton; }

protected:
    SimpleModal() = default;
    bool initWithText(const std::string& text, bool withCancel);

private:
    // Plays the click and tells the delegate; silent without one.
    void notifyOk();

    engine::Node* panel = nullptr;
    engine::NineSliceSprite* box = nullptr;
    engine::Button* okButton = nullptr;
    engine::Button* cancelButton = nullptr;
};

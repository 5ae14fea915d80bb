#pragma once
// How to play, on a picture that drops in from the top; its close button
// lifts it out and removes the modal.
#include "Modal/Modal.h"
#include "engine/ui/Button.h"

class HelpModal : public ModalLayer {
public:
    // Tags inside the panel and on the picture.
    static constexpr int kPictureTag = 0;
    static constexpr int kCloseButtonTag = 1;

    // The help text, with its line breaks.
    static const char* const kHelpText;

    // nullptr when the build fails.
    static HelpModal* create();
    // Drops the picture in from just above the screen (0.8 s, bouncing).
    void show();
    // Lifts the picture out (0.2 s), then removes the modal.
    void hide();

    engine::Node* getPicture() const;
    engine::Button* getCloseButton() const;

protected:
    HelpModal() = default;
    bool init() override;

private:
    engine::Node* panel = nullptr;
};

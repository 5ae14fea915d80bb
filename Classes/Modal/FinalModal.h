#pragma once
// The congratulation card for a complete collection, with OK and a Twitter
// share. Both buttons appear once the card has landed; closing tells the
// delegate (if any), then the modal removes itself.
#include "Modal/Modal.h"
#include "engine/ui/Button.h"

class FinalModalDelegate {
public:
    virtual ~FinalModalDelegate() = default;
    // The card has left; the modal is still attached and goes right after.
    virtual void didClose_FinalModalDelegate() = 0;
};

class FinalModal : public Modal<FinalModalDelegate> {
public:
    // Tags inside the container.
    static constexpr int kCardTag = 0;
    static constexpr int kOkButtonTag = 1;
    static constexpr int kTwitterButtonTag = 2;

    // The share from this card.
    static constexpr const char* kShareText = "完成了全部结局w这下谢罪等级应该已经完美了！ #Contrio";
    static constexpr const char* kSharePicture = "final_sns.png";

    // nullptr when the build fails.
    static FinalModal* create();
    // Drops the card in from above the screen (0.8 s, bouncing); then the buttons show.
    void show();
    // Hides the buttons, lifts the card out (0.2 s), tells the delegate, removes the modal.
    void hide();

    engine::Node* getCard() const { return card; }
    engine::Button* getOkButton() const { return okButton; }
    engine::Button* getTwitterButton() const { return twitterButton; }

protected:
    FinalModal() = default;
    bool init() override;

private:
    engine::Node* container = nullptr;
    engine::Node* card = nullptr;
    engine::Button* okButton = nullptr;
    engine::Button* twitterButton = nullptr;
};

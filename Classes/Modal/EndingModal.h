#pragma once
// One ending of one stage on a card that drops in from the top: the ending
// picture, the ending text and the line naming the present received. OK
// appears once the card has landed; closing tells the delegate, then the
// modal removes itself.
#include <string>

#include "Util/Const.h"
#include "Modal/Modal.h"
#include "engine/ui/Button.h"

class EndingModalDelegate {
public:
    virtual ~EndingModalDelegate() = default;
    // The card has left; the modal is still attached and goes right after.
    virtual void didClose_EndingModalDelegate() = 0;
};

class EndingModal : public Modal<EndingModalDelegate> {
public:
    // Tags inside the container.
    static constexpr int kCardTag = 0;
    static constexpr int kOkButtonTag = 1;

    // The ending of grade `grade` of stage `stageId`; nullptr when the build fails.
    static EndingModal* create(int stageId, ContrioGrade grade);
    // The ending's picture, which the result screen also shares.
    static std::string pictureName(int charaId, ContrioGrade grade);

    // Drops the card in from above the screen (0.8 s, bouncing); then OK shows.
    void show();
    // Hides OK, lifts the card out (0.2 s), tells the delegate, removes the modal.
    void hide();

    engine::Node* getCard() const { return card; }
    engine::Button* getOkButton() const { return okButton; }

protected:
    EndingModal() = default;
    bool initWithEnding(int stageId, ContrioGrade grade);

private:
    engine::Node* container = nullptr;
    engine::Node* card = nullptr;
    engine::Button* okButton = nullptr;
};

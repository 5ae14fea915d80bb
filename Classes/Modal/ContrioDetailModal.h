#pragma once
// The card of one stage over the stage list: the counterpart through a
// window, the title plate, the description, the endings (collected ones can
// be watched again), share, play and back. Play opens the window over the
// whole screen and then tells the delegate.
#include <vector>

#include "Manager/Contrio.h"
#include "UI/UIEndingListNode.h"
#include "engine/base/Ref.h"
#include "Modal/Modal.h"

namespace engine {
class Button;
class Label;
class Sprite;
}  // namespace engine

class ContrioDetailModalDelegate {
public:
    virtual ~ContrioDetailModalDelegate() = default;
    // Play was chosen and its opening animation has ended.
    virtual void didSelectPlay_ContrioDetailModalDelegate() = 0;
};

class ContrioDetailModal : public Modal<ContrioDetailModalDelegate>, public UIEndingListNodeDelegate {
public:
    // The share text; %s is the stage's title.
    static constexpr const char* kShareFormat = "「%s」现在即将开始w  #Contrio";

    // The card for a copy of `record`, transparent until show().
    static ContrioDetailModal* create(const Contrio& record);

    // Fades in over 0.5 s. Once fully in, what the card's opaque picture
    // hides under it (the siblings drawn before it) is no longer drawn.
    void show();
    // Shows again what the card hid, fades out over 0.5 s, then removes the card.
    void hide();
    void onExit() override;

    void onClickTwitter();
    // Hides the description and opens the window over the screen (1.6 s), then tells the delegate.
    void onClickPlay();
    void onClickBack();
    // A collected ending's icon at place `index` (S, A, B) was tapped: it is shown again.
    void didSelect_UIEndingListNodeDelegate(int index) override;

    // False once play has been chosen: nothing on the card reacts any more.
    bool getIsEnabled() const { return isEnabled; }
    engine::Sprite* getMask() const { return mask; }
    engine::Label* getTextLabel() const { return textLabel; }
    engine::Button* getPlayButton() const { return playButton; }
    engine::Button* getBackButton() const { return backButton; }

protected:
    ContrioDetailModal() = default;
    bool init(const Contrio& record);

private:
    using engine::Layer::init;
    // Hides the siblings drawn under the card when its background covers the
    // whole visible area, opaque; uncover() shows exactly those again.
    void cover();
    void uncover();

    int contrioId = -1;
    bool isEnabled = true;
    engine::Sprite* mask = nullptr;
    engine::Label* textLabel = nullptr;
    UIEndingListNode* endingList = nullptr;
    engine::Sprite* background = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* backButton = nullptr;
    bool closing = false;
    std::vector<engine::RefPtr<engine::Node>> covered;
};

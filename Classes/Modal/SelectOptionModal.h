#pragma once
// The answer modal: the screen dims, the counterpart slides up from the bottom
// edge, the offered answers pop in as cards; a tap on one shrinks the rest,
// and 0.8 s later the delegate hears the chosen option's id and the modal
// removes itself.
#include <string>
#include <vector>

#include "Manager/Contrio.h"
#include "UI/UIPlayOptionSprite.h"
#include "Modal/Modal.h"

class SelectOptionModalDelegate {
public:
    virtual ~SelectOptionModalDelegate() = default;
    virtual void didSelectOption_SelectOptionModal(int optionId) = 0;
};

class SelectOptionModal : public Modal<SelectOptionModalDelegate> {
public:
    // `options`: the offered list, lowest card first; `footprints`: the
    // player's footprint setting. The caller adds it (z 5) and calls show().
    static SelectOptionModal* create(int charaId, const std::vector<Option>& options, bool footprints);

    // A null delegate drops the choice; the modal still closes.
    // Shuffles the pop-in order and starts the entrance; taps count 0.7 s later.
    void show();
    // The tap handler of every card; `sender` is the card's menu item.
    void onClickOption(engine::Ref* sender);

    // Taps on cards are accepted now.
    bool isAcceptingTaps() const { return isReady; }
    // What a player sees of one card: the option it answers, its text, and its
    // centre in scene coordinates.
    struct CardView {
        int optionId;
        std::string text;
        engine::Vec2 worldCentre;
    };
    // The cards in their pop-in order.
    std::vector<CardView> getCardViews() const;

protected:
    SelectOptionModal() = default;
    using engine::Layer::init;
    bool init(int charaId, const std::vector<Option>& options, bool footprints);

    engine::Sprite* charaPicture = nullptr;
    engine::ColorLayer* dimLayer = nullptr;
    std::vector<UIPlayOptionSprite*> cards;
    bool isReady = false;
};

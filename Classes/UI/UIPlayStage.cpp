/*
 * Builds the set in its own coordinates, with the origin at its centre, and animates the
 * counterpart on it. Initialisation works out charaPlace from the table's height and parks the
 * counterpart one width to the right; the enter animation then brings it in. Both shakes jump
 * about charaPlace rather than the current position, so they belong after the walk has ended.
 * Props are chosen from the saved present map, and each one's place number picks both its offset
 * and its z-order.
 */
#include "UI/UIPlayStage.h"

#include "Manager/ContrioDataManager.h"
#include "Manager/PresentDataManager.h"
#include "Manager/SoundManager.h"
#include "UI/UIPresent.h"
#include "Util/UtilString.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace {
// A prop place: x from the left edge, the centre or the right edge of the
// set; y from the table's bottom or top edge.
enum class Edge { Left, Centre, Right };
enum class TableEdge { Bottom, Top };
// For Left and Right, x counts inwards from that edge, so a larger x moves the prop towards the
// middle. y is added to the table edge, so a negative value lies below it.
struct PlaceOffset {
    Edge edge;
    float x;
    TableEdge tableEdge;
    float y;
};
}  // namespace

namespace layout {
constexpr float kTableY = -10;
// The counterpart stands this far above the table's top edge.
constexpr float kCharaAboveTable = 50;
constexpr float kEnterSeconds = 2;

constexpr float kDownArrowAboveChara = 60;
constexpr float kDownArrowFadeSeconds = 0.2f;
// One beat lasts 0.2 + 0.1 + 0.1 = 0.4 s, so four keep the arrow up for 1.6 s.
constexpr int kDownArrowBeats = 4;
constexpr float kDownArrowSquashX = 0.8f, kDownArrowSquashY = 1.2f;
constexpr float kDownArrowDrop = 20;
constexpr float kDownArrowSquashSeconds = 0.2f;
constexpr float kDownArrowBackSeconds = 0.1f;
constexpr float kDownArrowRestSeconds = 0.1f;

constexpr float kShakeStep = 3;
constexpr float kShakeHoldSeconds = 0.05f;
constexpr float kLifeShakeDelaySeconds = 0.2f;  // starts as the arrow first drops
constexpr int kLifeShakeWiggles = 4;
constexpr int kLongShakeRounds = 2;
constexpr int kLongShakeWiggles = 2;
constexpr float kLongShakePauseSeconds = 0.4f;

// z-orders of the set's own pieces; the props use UIPlayStage::kZIndex.
constexpr int kZBackWall = 0;
constexpr int kZChara = 3;
// The table covers the counterpart's lower part where they overlap. Props at 5 and 6 draw over the
// table, those at 1 and 2 behind the counterpart.
constexpr int kZTable = 4;
constexpr int kZDownArrow = 3;  // added after the counterpart, so drawn over it

// The ten prop places.
constexpr PlaceOffset kPlaces[UIPlayStage::kPlaceCount] = {
    {Edge::Left, 90, TableEdge::Bottom, 10},     {Edge::Centre, 0, TableEdge::Bottom, 10},
    {Edge::Right, 90, TableEdge::Bottom, 10},    {Edge::Left, 130, TableEdge::Top, -120},
    {Edge::Centre, 0, TableEdge::Top, -120},     {Edge::Right, 130, TableEdge::Top, -120},
    {Edge::Left, 70, TableEdge::Top, -130},      {Edge::Centre, 0, TableEdge::Top, -130},
    {Edge::Right, 70, TableEdge::Top, -130},     {Edge::Centre, 0, TableEdge::Top, 230},
};
}  // namespace layout

namespace {
// One left-right wiggle about `place`.
engine::FiniteTimeAction* wiggle(engine::Vec2 place) {
    // Each step sets an absolute position, so repeats don't drift. The wiggle takes 0.1 s and ends
    // 3 units to the left, which is why its users follow it with a Place back to the start.
    return engine::Sequence::create({
        engine::Place::create(place + engine::Vec2(layout::kShakeStep, 0)),
        engine::DelayTime::create(layout::kShakeHoldSeconds),
        engine::Place::create(place - engine::Vec2(layout::kShakeStep, 0)),
        engine::DelayTime::create(layout::kShakeHoldSeconds),
    });
}
}  // namespace

// `place` indexes the table unchecked, so it must already be in range. On a set 640 wide with a
// table 200 high centred at -10, place 0 gives x = -320 + 90 = -230 and y = -110 + 10 = -100;
// place 3 counts from the top edge at 90 and gives (-190, -30).
engine::Vec2 UIPlayStage::propPosition(int place, float width, float tableY, float tableHeight) {
    const PlaceOffset& offset = layout::kPlaces[place];
    const float x = offset.edge == Edge::Left    ? -width / 2 + offset.x
                    : offset.edge == Edge::Right ? width / 2 - offset.x
                                                 : offset.x;
    const float edgeY = offset.tableEdge == TableEdge::Bottom ? tableY - tableHeight / 2 : tableY + tableHeight / 2;
    return {x, edgeY + offset.y};
}

UIPlayStage* UIPlayStage::create(const engine::Size& size, const Contrio& stage) {
    auto* set = new UIPlayStage();
    return engine::autoreleaseIfBuilt(set, set->initStage(size, stage));
}

bool UIPlayStage::initStage(const engine::Size& size, const Contrio& stage) {
    if (!Node::init()) return false;
    auto* backWall = engine::Sprite::create(UtilString::format("stage_bg_%d.png", stage.bgId));
    auto* table = engine::Sprite::create(UtilString::format("stage_table_%d.png", stage.tableId));
    chara = UICharaNode::create(stage.charaId);
    if (!chara) return false;

    addChild(backWall, layout::kZBackWall);
    table->setPosition(0, layout::kTableY);
    addChild(table, layout::kZTable);
    const float tableHeight = table->getContentSize().height;
    // With a table 200 high this is -10 + 100 + 50 = 140. It is stored apart from the node's
    // position because the counterpart starts elsewhere.
    charaPlace = engine::Vec2(0, layout::kTableY + tableHeight / 2 + layout::kCharaAboveTable);
    chara->setPosition(charaPlace + engine::Vec2(size.width, 0));
    addChild(chara, layout::kZChara);
    addProps(stage, size.width, layout::kTableY, tableHeight);
    setContentSize(backWall->getContentSize());
    return true;
}

void UIPlayStage::addProps(const Contrio& stage, float width, float tableY, float tableHeight) {
    const engine::ValueMap hasPresents = ContrioDataManager::getInstance()->getHasPresents(stage.id);
    for (ContrioGrade grade : UIPresent::collectedGrades(hasPresents)) {
        const int place = PresentDataManager::getInstance()->getPresentData(stage.id, grade).place;
        // The number comes from data and indexes both kPlaces and kZIndex, so a bad one is logged
        // and only that prop is left out.
        if (place < 0 || place >= kPlaceCount) {
            engine::log("present %d%s has no place %d on the set", stage.id,
                        Const::convertContrioGradeToString(grade).c_str(), place);
            continue;
        }
        auto* prop = UIPresent::create(stage.id, grade);
        prop->setPosition(propPosition(place, width, tableY, tableHeight));
        addChild(prop, kZIndex[place]);
    }
}

// The callback is part of the counterpart's own action, so stopping its actions during the walk
// also drops the callback.
void UIPlayStage::startCharaEnterAnimation(const std::function<void()>& callback) {
    chara->runAction(engine::Sequence::create({
        engine::MoveTo::create(layout::kEnterSeconds, charaPlace),
        engine::CallFunc::create(callback),
    }));
}

void UIPlayStage::doLifeAction(OptionValue value) {
    // Selection is by exclusion: a rating other than these two, GameOver included, gets the bad
    // reaction.
    if (value == OptionValue::Normal || value == OptionValue::Great) return;
    SoundManager::getInstance()->playSoundEffect(SoundConst::SeBad);
    addDownArrow();
    // The shake ends 0.6 s after the answer: 0.2 s of waiting, then four wiggles of 0.1 s. The
    // last Place removes the final offset of 3.
    chara->runAction(engine::Sequence::create({
        engine::DelayTime::create(layout::kLifeShakeDelaySeconds),
        engine::Repeat::create(wiggle(charaPlace), layout::kLifeShakeWiggles),
        engine::Place::create(charaPlace),
    }));
}

void UIPlayStage::addDownArrow() {
    auto* arrow = engine::Sprite::create("play_down.png");
    // The arrow is a child of the set, not of the counterpart, so it doesn't shake along with it.
    arrow->setPosition(chara->getPosition() + engine::Vec2(0, layout::kDownArrowAboveChara));
    arrow->setOpacity(0);
    addChild(arrow, layout::kZDownArrow);
    const engine::Vec2 drop(0, -layout::kDownArrowDrop);
    // The two moves cancel out, so each beat ends at the height where it began and the repeats
    // don't sink.
    auto* beat = engine::Sequence::create({
        engine::Spawn::create({
            engine::ScaleTo::create(layout::kDownArrowSquashSeconds, layout::kDownArrowSquashX, layout::kDownArrowSquashY),
            engine::MoveBy::create(layout::kDownArrowSquashSeconds, drop),
        }),
        engine::Spawn::create({
            engine::ScaleTo::create(layout::kDownArrowBackSeconds, 1),
            engine::MoveBy::create(layout::kDownArrowBackSeconds, -drop),
        }),
        engine::DelayTime::create(layout::kDownArrowRestSeconds),
    });
    // The spawn lasts as long as its longer part, the beats, so the arrow removes itself only
    // after the last one.
    arrow->runAction(engine::Sequence::create({
        engine::Spawn::create({
            engine::FadeIn::create(layout::kDownArrowFadeSeconds),
            engine::Repeat::create(beat, layout::kDownArrowBeats),
        }),
        engine::RemoveSelf::create(),
    }));
}

void UIPlayStage::startCharaShakeAnimation() {
    // A walk or short shake still running would set the position against this one.
    chara->stopAllActions();
    auto* round = engine::Sequence::create({
        engine::Repeat::create(wiggle(charaPlace), layout::kLongShakeWiggles),
        engine::Place::create(charaPlace),
        engine::DelayTime::create(layout::kLongShakePauseSeconds),
    });
    // A round is 0.2 s of wiggling and 0.4 s of rest at the proper place.
    chara->runAction(engine::Repeat::create(round, layout::kLongShakeRounds));
}

// The counterpart's position is in the set's coordinates, so it is the set that converts it.
engine::Vec2 UIPlayStage::getCharaPostion() const { return convertToWorldSpace(chara->getPosition()); }

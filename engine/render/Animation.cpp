/*
 * Plays a list of sprite frames as an action. An Animation holds the frames, delay and loop count;
 * Animate takes its duration from them on creation, then turns progress into a frame index and
 * touches the sprite only when that index changes. Starting resets this state, and stopping puts
 * back the earlier frame if one was kept.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    return autoreleaseIfBuilt(animation, true);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    // Null entries are dropped by addSpriteFrame and so add nothing to the duration.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& name) {
    SpriteFrame* frame = SpriteFrame::create(name);
    if (!frame) return false;
    addSpriteFrame(frame);
    return true;
}

Animate* Animate::create(Animation* animation) {
    // frameIndexAt takes a remainder by the frame count, so an empty list must not get past here.
    if (!animation || animation->getFrames().empty()) return nullptr;
    auto* action = new Animate();
    action->animation_ = animation;
    // Worked out once: 4 frames of 0.1 s in 2 loops give 0.8 s.
    action->initWithDuration(animation->getDuration());
    return autoreleaseIfBuilt(action, true);
}

int Animate::frameIndexAt(float t) const {
    const int count = int(animation_->getFrames().size());
    // With 4 frames and 2 loops, t = 0.6 gives 4.8 units, so unit 4 and index 0: the second loop
    // has begun. A loop count of 0 is treated as 1.
    const float units = std::clamp(t, 0.0f, 1.0f) * float(count) * float(std::max(1u, animation_->getLoops()));
    const int unit = int(std::floor(units));
    // The very end shows the last frame, not the first of a next loop.
    if (t >= 1.0f) return count - 1;
    return unit % count;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update sets one even when it is frame 0.
    shownIndex_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = (sprite && animation_->getRestoreOriginalFrame()) ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const int index = frameIndexAt(t);
    if (index == shownIndex_) return;
    shownIndex_ = index;
    sprite->setSpriteFrame(animation_->getFrames()[std::size_t(index)].get());
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_); sprite && originalFrame_) {
        sprite->setSpriteFrame(originalFrame_.get());
    }
    // Another stop without a new start then has nothing to restore.
    originalFrame_.reset();
    ActionInterval::stop();
}

// The copy shares this Animation but keeps its own playing state.
Animate* Animate::clone() const { return create(animation_.get()); }

// Clones may share the Animation, so its order is left alone and a new one is filled back to front
// with the same SpriteFrame objects.
Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) {
        frames.push_back(it->get());
    }
    Animation* reversed = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(),
                                                            animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine

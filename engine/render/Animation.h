#pragma once
// Flip-books: an Animation is a list of frames shown for a fixed delay each;
// Animate plays it on a picture node as an action.
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    static Animation* create();
    // `delayPerUnit` seconds per frame, played `loops` times.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // Appends the whole picture `name`; false (nothing added) when it is missing.
    bool addSpriteFrameWithFile(const std::string& name);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Put the picture's frame from before the animation back when it ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Seconds for all frames and loops.
    float getDuration() const { return delayPerUnit_ * float(frames_.size()) * float(loops_); }

protected:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.0f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Shows the frames of an Animation on its target picture in turn. Targets
// that are not pictures are left alone.
class Animate : public ActionInterval {
public:
    // nullptr for a null or empty animation.
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;
    // The frame index shown at progress `t` (0..1).
    int frameIndexAt(float t) const;

protected:
    Animate() = default;

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shownIndex_ = -1;
};

}  // namespace engine

#pragma once
// A horizontal (or vertical) bar that shows a part of a picture: the
// percentage sets how much, the midpoint where the shown part grows from, the
// change rate which axes it grows along ((1, 0): only across).
#include <string>

#include "engine/action/Action.h"
#include "engine/render/Sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    // A bar over the picture `name` (an empty bar when missing, never nullptr). Starts at 0 %.
    static ProgressBar* create(const std::string& name);
    static ProgressBar* create(Sprite* sprite);

    // 0..100; values outside are clamped.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    // Normalised point of the picture the bar grows from: (0, y) fills from the left edge.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // 0..1 per axis: how strongly the percentage cuts that axis.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    Sprite* getSprite() const { return sprite_.get(); }
    // The shown part of the picture, normalised (0..1, origin bottom left).
    Rect getVisibleFraction() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ProgressBar() = default;
    bool initWithSprite(Sprite* sprite);

    RefPtr<Sprite> sprite_;
    float percentage_ = 0.0f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
};

// Animates a bar's percentage from its current value to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;
    ProgressTo* reverse() const override { return nullptr; }

protected:
    ProgressTo() = default;
    float from_ = 0.0f;
    float to_ = 0.0f;
};

// Animates a bar's percentage from `from` to `to`.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

protected:
    ProgressFromTo() = default;
    float from_ = 0.0f;
    float to_ = 0.0f;
};

}  // namespace engine

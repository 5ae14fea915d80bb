/*
 * Draws a cut-out of a sprite's picture sized by a percentage, and animates that percentage over
 * time. The setters clamp their input, getVisibleFraction() turns it into a normalised rectangle,
 * and draw() maps that rectangle to both texture coordinates and local geometry. The actions feed
 * interpolated values through setPercentage(), and do nothing to a target that is not a bar.
 */
#include "engine/render/ProgressBar.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
Vec2 clamp01(const Vec2& v) { return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)); }
}  // namespace

ProgressBar* ProgressBar::create(const std::string& name) { return create(Sprite::create(name)); }

ProgressBar* ProgressBar::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* bar = new ProgressBar();
    return autoreleaseIfBuilt(bar, bar->initWithSprite(sprite));
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    sprite_ = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The size is copied once; the sprite is not added as a child, so draw() reads its texture,
    // flips and colours itself.
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressBar::setPercentage(float percent) {
    const float clamped = std::clamp(percent, 0.0f, 100.0f);
    // Compared after clamping, so setting 120 on a full bar counts as no change.
    if (clamped != percentage_) noteChanged();
    percentage_ = clamped;
}

void ProgressBar::setMidpoint(const Vec2& midpoint) {
    noteChanged();
    midpoint_ = clamp01(midpoint);
}

void ProgressBar::setBarChangeRate(const Vec2& rate) {
    noteChanged();
    barChangeRate_ = clamp01(rate);
}

Rect ProgressBar::getVisibleFraction() const {
    const float alpha = percentage_ / 100.0f;
    // An axis with rate 0 stays whole; with rate 1 it shows `alpha` of itself.
    const float fx = 1.0f - barChangeRate_.x * (1.0f - alpha);
    const float fy = 1.0f - barChangeRate_.y * (1.0f - alpha);
    // The cut-off part is split around the midpoint: at 25 % with rate (1, 0) and midpoint x 0.5,
    // fx is 0.25 and x starts at 0.5 * 0.75 = 0.375, showing 0.375 to 0.625 at full height.
    return Rect(midpoint_.x * (1.0f - fx), midpoint_.y * (1.0f - fy), fx, fy);
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture2D* texture = sprite_->getTexture();
    const Rect visible = getVisibleFraction();
    // At 0 % an axis with rate 1 has no extent, but with rate (0, 0) the whole picture still
    // shows.
    if (!texture || visible.size.width <= 0 || visible.size.height <= 0 || displayedOpacity_ == 0) return;

    // The sprite's texture rect on the device texture; a fraction of the bar
    // (x from the left, y from the top) lies that far across it.
    const Rect uv = texture->uvFor(sprite_->getTextureRect());
    const bool flipX = sprite_->isFlippedX(), flipY = sprite_->isFlippedY();
    auto texU = [&](float f) { return uv.getMinX() + (flipX ? 1.0f - f : f) * uv.size.width; };
    auto texV = [&](float f) { return uv.getMinY() + (flipY ? 1.0f - f : f) * uv.size.height; };
    const float u0 = texU(visible.getMinX()), u1 = texU(visible.getMaxX());
    // The fraction counts y from the bottom and v runs from the top, hence 1 - y. On a flipped
    // axis the second coordinate is the smaller one, and the negative extent passed on mirrors the
    // picture.
    const float v0 = texV(1.0f - visible.getMaxY()), v1 = texV(1.0f - visible.getMinY());

    const Rect area(visible.getMinX() * contentSize_.width, visible.getMinY() * contentSize_.height,
                    visible.size.width * contentSize_.width, visible.size.height * contentSize_.height);
    const Color3B& tint = sprite_->getColor();
    // Multiplies the sprite's own tint with the bar's; 255 is neutral, so 255 * 128 / 255 stays
    // 128.
    const Color3B color{uint8_t(tint.r * displayedColor_.r / 255), uint8_t(tint.g * displayedColor_.g / 255),
                        uint8_t(tint.b * displayedColor_.b / 255)};
    const auto opacity = uint8_t(sprite_->getOpacity() * displayedOpacity_ / 255);
    renderer.drawQuad(texture, Quad::make(transform, area, Rect(u0, v0, u1 - u0, v1 - v0), premultiply(color, opacity)),
                      sprite_->getBlendFunc());
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->to_ = percent;
    return autoreleaseIfBuilt(action, true);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so the run continues from whatever the bar shows
    // then.
    if (auto* bar = dynamic_cast<ProgressBar*>(target)) from_ = bar->getPercentage();
}

void ProgressTo::update(float t) {
    // Linear: from 20 to 80, t = 0.5 gives 50. A result outside 0..100 is clamped by the setter.
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(from_ + (to_ - from_) * t);
}

// The start value is not carried over; the copy reads its own when it starts.
ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->from_ = from;
    action->to_ = to;
    return autoreleaseIfBuilt(action, true);
}

void ProgressFromTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

}  // namespace engine

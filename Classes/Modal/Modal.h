#pragma once
// The base of every modal: a layer on top of its screen with the shared frame
// (the dim layer under everything it shows and the listener that swallows
// every touch), and, for the modals that report back, the delegate and the
// report-then-remove exit.
#include <cstdint>

#include "Modal/ModalPattern.h"
#include "engine/scene/Scene.h"

// A layer that takes the whole screen until it goes; the keyboard finds the
// front-most one of these and answers keys from it.
class ModalLayer : public engine::Layer {
protected:
    ModalLayer() = default;
    // Adds the dim layer of `opacity` as first child; call it first in the build.
    engine::ColorLayer* addDimLayer(std::uint8_t opacity = ModalPattern::kDimOpacity) {
        return ModalPattern::addDimLayer(this, opacity);
    }
    // Claims and swallows every touch; call it after the panel and buttons are added.
    void swallowTouches() { ModalPattern::swallowTouches(this); }
};

// A modal that reports its events to a `Delegate` it does not own.
template <class Delegate>
class Modal : public ModalLayer {
public:
    // Not owned; a null delegate drops the events.
    void setDelegate(Delegate* listener) { delegate_ = listener; }

protected:
    Modal() = default;
    Delegate* delegate() const { return delegate_; }
    // Tells the delegate of `event`, when there is one; the modal stays.
    template <class... Params, class... Args>
    void report(void (Delegate::*event)(Params...), Args... args) {
        if (delegate_) (delegate_->*event)(args...);
    }
    // Tells the delegate of `event`, when there is one, then removes the modal.
    template <class... Params, class... Args>
    void reportAndRemove(void (Delegate::*event)(Params...), Args... args) {
        report(event, args...);
        removeFromParent();
    }

private:
    Delegate* delegate_ = nullptr;
};

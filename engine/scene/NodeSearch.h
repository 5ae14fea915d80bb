#pragma once
// Finding nodes by type in a tree, where to touch them, and whether a button
// would take a touch now, for what drives screens without a finger: the
// keyboard, tools and tests.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

namespace engine {

// Every node of type T under `root` (itself included), depth first; none for a null root.
template <class T>
std::vector<T*> allOfType(Node* root) {
    std::vector<T*> found;
    if (!root) return found;
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (auto* hit = dynamic_cast<T*>(node)) found.push_back(hit);
        for (Node* child : node->getChildren()) pending.push_back(child);
    }
    return found;
}

// One node of type T under `root`, or nullptr.
template <class T>
T* firstOfType(Node* root) {
    const std::vector<T*> found = allOfType<T>(root);
    return found.empty() ? nullptr : found.front();
}

// The children of `parent` (not deeper) of type T, in drawing order (z order, then arrival).
template <class T>
std::vector<T*> childrenOfType(const Node* parent) {
    std::vector<T*> found;
    for (Node* child : parent->getChildren()) {
        if (auto* hit = dynamic_cast<T*>(child)) found.push_back(hit);
    }
    return found;
}

// The first child of `parent` (not deeper) of type T, or nullptr; a scene's
// game layer is one.
template <class T>
T* childOfType(const Node* parent) {
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren()) {
        if (auto* hit = dynamic_cast<T*>(child)) return hit;
    }
    return nullptr;
}

// The middle of `node`'s content box in world space (design units): where a finger taps it.
inline Vec2 worldCentreOf(const Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// True when a finger could press `button` now: shown (itself and every
// parent), enabled, standing still, and its middle is on it.
inline bool isReadyButton(const Button* button) {
    return button && button->isVisibleInTree() && button->isEnabled() && button->getNumberOfRunningActions() == 0 &&
           button->containsWorldPoint(worldCentreOf(button));
}

// The first button under `root` showing `picture` that isReadyButton, or nullptr.
inline Button* readyButton(Node* root, const std::string& picture) {
    for (Button* button : allOfType<Button>(root)) {
        if (button->showsPicture(picture) && isReadyButton(button)) return button;
    }
    return nullptr;
}

}  // namespace engine

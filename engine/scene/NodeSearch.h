#pragma once
// Finding nodes by type in a tree, and where to touch them, for tools and
// tests that drive screens.
#include <vector>

#include "engine/scene/Node.h"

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

}  // namespace engine

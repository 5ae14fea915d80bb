#pragma once
// Finding nodes by type in a tree, for tools and tests that drive screens.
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

}  // namespace engine

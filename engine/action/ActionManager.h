#pragma once
// Holds the running actions of every node and steps them once per frame.
// It does not own the nodes: a node removes its actions when it goes away.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`; a paused target's actions wait for resumeTarget().
    // Actions added during update() are first stepped by the next update().
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by `dt` seconds of game time.
    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> action;
        unsigned addedInUpdate = 0;  // the update() it arrived in, 0 outside one
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<Slot> actions;
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    // Drops the slots and entries of actions gone, and forgets which update added the rest.
    void compact();
    // compact() now, or at the end of the update in progress.
    void compactOrMarkDue();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    bool updating_ = false;
    // An action came or went during the update in progress.
    bool compactDue_ = false;
    unsigned updateSerial_ = 0;
};

}  // namespace engine

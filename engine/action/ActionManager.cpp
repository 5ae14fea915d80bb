/*
 * Steps the running actions of each node once per frame and lets callbacks add, stop or pause
 * actions in the middle of that. Each target has one heap-allocated entry holding its action
 * slots, reached through both an ordered list and an index by node. While update() runs, removal
 * only empties slots or lists and addition only appends, so the loop's positions and entry
 * pointers stay valid. compact() then drops what is empty, at the end of the update or at once
 * when none is in progress. An action's slot is emptied before its stop() runs, so a callback from
 * there no longer finds it.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// The target doubles as the running mark: an action that has one is refused, so the same object
// cannot sit in two slots. `paused` counts only when the node gets a new entry; an existing entry
// keeps its own state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        log("runAction: the action is already running");
        return;
    }
    Entry* entry = find(target);
    if (!entry) {
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->target = target;
        entry->paused = paused;
        index_[target] = entry;
    }
    // The slot exists before startWithTarget() runs, so lookups made during the start already find
    // the action. Added during update 7, it is marked 7 and skipped by that pass; update 8 steps
    // it.
    entry->actions.push_back(Slot{RefPtr<Action>(action), updating_ ? updateSerial_ : 0});
    if (updating_) compactDue_ = true;
    action->startWithTarget(target);
}

// An action inside a sequence or other container has no slot of its own here, so the search finds
// nothing to stop.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* entry = find(action->getTarget());
    if (!entry) return;
    for (auto& slot : entry->actions) {
        if (slot.action.get() != action) continue;
        // Holds the reference across stop(), which could otherwise run on an action freed with its
        // slot. The loop is left right after, since stop() may change the list being walked.
        RefPtr<Action> keep = std::move(slot.action);
        action->stop();
        break;
    }
    compactOrMarkDue();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

// Ends because each removal hides one action from getActionByTag(); with kInvalidTag the lookup
// returns nullptr at once and nothing is removed.
void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    // Stopping may release the last reference to an action whose destructor
    // releases others; take the list out first.
    std::vector<Slot> removed;
    removed.swap(entry->actions);
    for (auto& slot : removed)
        if (slot.action) slot.action->stop();
    compactOrMarkDue();
}

void ActionManager::removeAllActions() {
    // Gathers the slots of all targets before stopping the first one, so a callback that adds or
    // removes actions cannot disturb the walk over entries_.
    std::vector<Slot> removed;
    for (auto& entry : entries_) {
        for (auto& slot : entry->actions) removed.push_back(std::move(slot));
        entry->actions.clear();
    }
    for (auto& slot : removed)
        if (slot.action) slot.action->stop();
    compactOrMarkDue();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // Untagged actions carry kInvalidTag, so searching for it would match an arbitrary one of
    // them.
    if (tag == Action::kInvalidTag) return nullptr;
    Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const auto& slot : entry->actions)
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                                  [](const Slot& slot) { return static_cast<bool>(slot.action); }));
}

// Pause state lives in the entry, so this has no effect on a node without one, and the state goes
// when compact() drops the entry. A later addAction() has to pass it in again.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    updating_ = true;
    ++updateSerial_;
    if (updateSerial_ == 0) updateSerial_ = 1;  // 0 marks "added outside an update"
    // Entries and actions added while stepping wait for the next update.
    const std::size_t entryCount = entries_.size();
    for (std::size_t e = 0; e < entryCount; ++e) {
        Entry* entry = entries_[e].get();
        if (entry->paused || entry->actions.empty()) continue;
        // A callback may remove the node from the tree; it lives until its
        // actions for this frame have run.
        RefPtr<Node> keepTarget(entry->target);
        // Size and pause state are read afresh each turn: a callback may empty the list, add to it
        // or pause the node, which holds back its remaining actions for this frame.
        for (std::size_t i = 0; i < entry->actions.size() && !entry->paused; ++i) {
            if (entry->actions[i].addedInUpdate == updateSerial_) continue;
            // A copy of the reference, not a reference to the slot: the step may reallocate the
            // list or remove this action.
            RefPtr<Action> action = entry->actions[i].action;
            if (!action) continue;
            action->step(dt);
            if (!action->isDone()) continue;
            // Still ours? A callback may have stopped it, or stopped everything.
            auto& slots = entry->actions;
            // Searches by pointer because index `i` may no longer name the same slot after the
            // step.
            auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.action.get() == action.get(); });
            if (it != slots.end()) {
                it->action.reset();
                compactDue_ = true;
                action->stop();
            }
        }
    }
    updating_ = false;
    // Most frames neither end nor start an action: nothing to tidy.
    if (compactDue_) compact();
}

void ActionManager::compactOrMarkDue() {
    if (updating_) {
        compactDue_ = true;
    } else {
        compact();
    }
}

void ActionManager::compact() {
    compactDue_ = false;
    for (auto& entry : entries_) {
        std::erase_if(entry->actions, [](const Slot& slot) { return !slot.action; });
        // Without this, an old mark could equal the serial again after the counter wraps, and the
        // action would miss a step.
        for (auto& slot : entry->actions) slot.addedInUpdate = 0;
    }
    std::erase_if(entries_, [this](const std::unique_ptr<Entry>& entry) {
        if (!entry->actions.empty()) return false;
        // The index entry goes first, while the node pointer used as its key can still be read
        // from the entry.
        index_.erase(entry->target);
        return true;
    });
}

}  // namespace engine

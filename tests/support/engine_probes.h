#pragma once
// Nodes for engine tests that write what happens to them into a shared journal.
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace enginetest {

using Journal = std::vector<std::string>;

// Notes "<name> enter", "<name> enterDone", "<name> exitStart", "<name> exit"
// and "<name> gone" (destroyed).
template <class Base>
class Probe : public Base {
public:
    static Probe* create(std::string name, Journal* journal) {
        auto* probe = new Probe();
        probe->name_ = std::move(name);
        probe->journal_ = journal;
        probe->init();
        probe->autorelease();
        return probe;
    }
    void onEnter() override {
        Base::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note("enterDone");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Base::onExit();
        note("exit");
    }

protected:
    ~Probe() override { note("gone"); }

private:
    void note(const char* what) {
        if (journal_) journal_->push_back(name_ + " " + what);
    }
    std::string name_;
    Journal* journal_ = nullptr;
};

using ProbeNode = Probe<engine::Node>;
using ProbeScene = Probe<engine::Scene>;

}  // namespace enginetest

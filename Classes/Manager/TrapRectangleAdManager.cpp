#include "Manager/TrapRectangleAdManager.h"

#include <chrono>

#include "Util/UtilScreen.h"
#include "Util/UtilString.h"
#include "engine/platform/KeyValueStore.h"

namespace {

constexpr const char* kCounterKey = "rectangle_full_count";
constexpr int kSlots = 3;

std::string slotKey(const std::string& name, int slot) { return UtilString::format("%s_%d", name.c_str(), slot); }

// The player's reaction time is wall time; the processor time of the game
// would leave out every moment the game sat idle waiting for the press.
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TrapRectangleAdManager* TrapRectangleAdManager::getInstance() {
    static auto* instance = new TrapRectangleAdManager();
    return instance;
}

TrapRectangleAdManager::TrapRectangleAdManager() : clockSource(monotonicSeconds) {}

void TrapRectangleAdManager::setClockSource(ClockSource source) {
    clockSource = source ? std::move(source) : ClockSource(monotonicSeconds);
}

bool TrapRectangleAdManager::needShow() {
    if (UtilScreen::is3_5Display()) return false;
    auto* store = engine::KeyValueStore::getInstance();
    int count = store->getIntegerForKey(kCounterKey, 0);
    bool show = count > 1;
    store->setIntegerForKey(kCounterKey, show ? 0 : count + 1);
    store->flush();
    return show;
}

void TrapRectangleAdManager::startMeasurement() {
    isMeasuring = true;
    startClock = clockSource();
}

void TrapRectangleAdManager::stopMeasurement(const std::string& name) {
    if (!isMeasuring) return;
    isMeasuring = false;
    setClock(clockSource() - startClock, name);
}

void TrapRectangleAdManager::setClock(double seconds, const std::string& name) {
    std::vector<double> clocks = getClocks(name);
    if (clocks.size() > 2) clocks.erase(clocks.begin());
    clocks.push_back(seconds);
    auto* store = engine::KeyValueStore::getInstance();
    for (int slot = 0; slot < static_cast<int>(clocks.size()); ++slot) {
        store->setDoubleForKey(slotKey(name, slot), clocks[slot]);
    }
    store->flush();
}

std::vector<double> TrapRectangleAdManager::getClocks(const std::string& name) const {
    std::vector<double> clocks;
    auto* store = engine::KeyValueStore::getInstance();
    for (int slot = 0; slot < kSlots; ++slot) {
        double seconds = store->getDoubleForKey(slotKey(name, slot), 0.0);
        if (seconds == 0.0) break;
        clocks.push_back(seconds);
    }
    return clocks;
}

double TrapRectangleAdManager::getDelayTime(const std::string& name) const {
    std::vector<double> clocks = getClocks(name);
    if (clocks.size() <= 2) return 0.5;
    double mean = (clocks[0] + clocks[1] + clocks[2]) / 3.0;
    if (mean > 1.5) return 2.0;
    if (mean > 1.0) return 1.2;
    if (mean > 0.5) return 0.6;
    return 0.3;
}

double TrapRectangleAdManager::getDelayTimeOnClearModal() const { return getDelayTime(kClearModalClock); }
double TrapRectangleAdManager::getDelayTimeOnGameOverModal() const { return getDelayTime(kGameOverModalClock); }

#pragma once
// Decides when the full-screen rectangle ad comes up at the end of a stage:
// every third opportunity, after a delay close to how long the player usually
// takes to press a button of that modal.
#include <functional>
#include <string>
#include <vector>

class TrapRectangleAdManager {
public:
    // The names the press times of the clear and the game-over modal are kept under.
    static constexpr const char* kClearModalClock = "on_clocks_clear_modal";
    static constexpr const char* kGameOverModalClock = "on_clocks_gameover_modal";

    static TrapRectangleAdManager* getInstance();

    // Every third call answers true (counter "rectangle_full_count", flushed);
    // always false on a small display, which leaves the counter alone.
    bool needShow();
    // Starts timing the player's press (restarts a running measurement).
    void startMeasurement();
    // Stores the seconds since startMeasurement() under `name`, if measuring.
    void stopMeasurement(const std::string& name);
    // Appends a press time to the last three of `name` (slots "%s_0".."%s_2").
    void setClock(double seconds, const std::string& name);
    // The stored press times of `name`, oldest first; stops at the first empty slot.
    std::vector<double> getClocks(const std::string& name) const;
    // Seconds to wait before the ad: 0.5 until three press times exist, then by their mean.
    double getDelayTime(const std::string& name) const;
    double getDelayTimeOnClearModal() const;
    double getDelayTimeOnGameOverModal() const;

    // Seconds from a monotonic clock. Tests replace it to measure fixed times.
    using ClockSource = std::function<double()>;
    void setClockSource(ClockSource source);

private:
    TrapRectangleAdManager();

    ClockSource clockSource;
    double startClock = 0.0;  // seconds of clockSource at startMeasurement()
    bool isMeasuring = false;
};

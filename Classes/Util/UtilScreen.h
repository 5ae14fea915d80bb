#pragma once
// The small-screen test.
class UtilScreen {
public:
    // True when the device's screen (in pixels) is lower than the design height;
    // on a computer the fixed phone the window stands in for, not the window.
    static bool is3_5Display();
};

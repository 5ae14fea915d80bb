#pragma once
// The small-screen test.
class UtilScreen {
public:
    // True when the device frame (window, in device pixels) is lower than the design height.
    static bool is3_5Display();
};

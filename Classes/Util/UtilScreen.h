#pragma once
// The small-screen test.
class UtilScreen {
public:
    // True when the device frame (window, in device pixels) is less than 1136 high.
    static bool is3_5Display();
};

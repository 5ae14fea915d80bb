#pragma once
// The engine's show-case (contrio --demo): one screen with every kind of
// node the game draws, each animated, so a window or a screenshot shows at a
// glance that pictures, boxes, text, bars, clipping, the liquid grid, the
// scroll list and buttons work.
#include "engine/app/Application.h"

class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

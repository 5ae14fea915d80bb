#pragma once
// Pages the game shows outside itself open in the user's browser.
#include <string>

// Hands `url` to the desktop's opener (xdg-open, no shell); false when there is none.
bool openWithDesktopOpener(const std::string& url);

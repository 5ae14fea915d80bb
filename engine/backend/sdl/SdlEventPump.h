#pragma once
// Turns the events of an SDL window into the engine's input: the mouse and
// one finger as one touch (design units), the mouse wheel, the game's keys
// (held arrow and page keys repeat), resizes, and the
// background and foreground notices. The desktop and the web program share
// it; each adds the keys it handles itself through `platformKey`.
#include <functional>
#include <optional>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_rect.h>

#include "engine/base/Types.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

struct SDL_Window;

namespace engine {

class Application;

struct SdlEventPumpOptions {
    // Losing the keyboard focus counts as going to the background (a desktop
    // window); otherwise only hiding or minimising the window does.
    bool focusLossIsBackground = true;
    // The surface's size in pixels; SDL's drawable size when unset.
    std::function<void(int& width, int& height)> drawableSize;
    // A key the platform acts on itself (fullscreen, a screenshot); true when it took the key.
    std::function<bool(const SDL_KeyboardEvent&)> platformKey;
    // Where touches (design units) and game keys go; the director's queues when unset.
    std::function<void(TouchPhase phase, Vec2 designPoint)> deliverTouch;
    std::function<void(KeyCode key)> deliverKey;
};

class SdlEventPump {
public:
    SdlEventPump(SDL_Window* window, Application& app, SdlEventPumpOptions options = {});

    // Handles all pending events; false once the window was closed.
    bool poll();
    // Handles one event; false when it asks to quit.
    bool handle(const SDL_Event& event);

    // The frame loop is stopped: the window is hidden, minimised or (on the desktop) unfocused.
    bool inBackground() const { return background_; }
    // Sends the game to the background and back; a second call in a row does
    // nothing. A press in progress is cancelled first, as it would never end.
    void enterBackground();
    void enterForeground();

private:
    void handleWindow(const SDL_WindowEvent& event);
    void handleMouseButton(const SDL_MouseButtonEvent& event);
    void handleFinger(const SDL_TouchFingerEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    void handleWheel(const SDL_MouseWheelEvent& event);
    void pixelSize(int& width, int& height) const;
    Vec2 windowToPixels(int x, int y) const;
    void touch(TouchPhase phase, Vec2 pixels);

    static constexpr SDL_FingerID kNoFinger = -1;
    SDL_Window* window_;
    Application& app_;
    SdlEventPumpOptions options_;
    bool background_ = false;
    bool mouseDown_ = false;
    SDL_FingerID finger_ = kNoFinger;
    Vec2 lastPixels_;
    // Where the mouse was last seen (window points): the wheel turns there.
    SDL_Point pointer_{0, 0};
};

// The game key an SDL key stands for; digits from the main row and the keypad alike.
std::optional<KeyCode> gameKeyFor(SDL_Keycode key);

}  // namespace engine

/*
 * Turns SDL events into touches, keys, wheel turns and application state changes. poll drains the
 * queue through handle, which sends each event to a handler by type. The left mouse button and one
 * finger both end in touch, which converts drawable pixels to design coordinates and hands the
 * result to an option callback or the Director. Going to the background cancels a touch in
 * progress, and background_ keeps repeated window events from notifying the application twice.
 */
#include "engine/backend/sdl/SdlEventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Director.h"

namespace engine {

SdlEventPump::SdlEventPump(SDL_Window* window, Application& app, SdlEventPumpOptions options)
    : window_(window), app_(app), options_(std::move(options)) {}

// False means a quit event was met; events behind it stay in SDL's queue.
bool SdlEventPump::poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!handle(event)) return false;
    }
    return true;
}

bool SdlEventPump::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        handleWindow(event.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handleMouseButton(event.button);
        break;
    case SDL_MOUSEMOTION:
        // Touchscreens also send mouse events; their finger events count instead.
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        // Kept up to date with no button held too, because handleWheel uses it as the place of the
        // scroll.
        pointer_ = SDL_Point{event.motion.x, event.motion.y};
        if (!mouseDown_) break;
        touch(TouchPhase::Moved, windowToPixels(event.motion.x, event.motion.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(event.tfinger);
        break;
    case SDL_KEYDOWN:
        handleKey(event.key);
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event.wheel);
        break;
    default:
        break;
    }
    return true;
}

void SdlEventPump::handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (options_.focusLossIsBackground) enterBackground();
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        enterBackground();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Focus gained counts as a return only where focus lost counted as leaving; otherwise the
        // two would not pair up.
        if (!options_.focusLossIsBackground) break;
        [[fallthrough]];
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        // Focus or shown events can come while the window is still minimised, and the game stays
        // in the background then.
        if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) enterForeground();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int width = 0, height = 0;
        // Asks for the drawable's size because the event's own numbers are in window coordinates,
        // which differ from pixels on HiDPI screens.
        pixelSize(width, height);
        Director::getInstance()->setFrameSize(float(width), float(height));
        break;
    }
    default:
        break;
    }
}

void SdlEventPump::handleMouseButton(const SDL_MouseButtonEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
    mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
    pointer_ = SDL_Point{event.x, event.y};
    touch(mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, windowToPixels(event.x, event.y));
}

void SdlEventPump::handleFinger(const SDL_TouchFingerEvent& event) {
    // One touch at a time: the first finger down owns it until it lifts.
    if (event.type == SDL_FINGERDOWN && finger_ == kNoFinger) finger_ = event.fingerId;
    // Other fingers are ignored while one owns the touch. After enterBackground resets the owner,
    // a finger still resting on the screen is ignored until a new finger-down event.
    if (event.fingerId != finger_) return;
    int width = 0, height = 0;
    pixelSize(width, height);
    // SDL gives finger positions as fractions of the window, so 0.5 on a drawable 1600 wide is
    // pixel 800.
    const Vec2 pixels(event.x * float(width), event.y * float(height));
    const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                             : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
    touch(phase, pixels);
    if (event.type == SDL_FINGERUP) finger_ = kNoFinger;
}

void SdlEventPump::handleKey(const SDL_KeyboardEvent& event) {
    // The platform's handler sees every key press first, repeats included, and returning true
    // keeps the key from the game.
    if (options_.platformKey && options_.platformKey(event)) return;
    const std::optional<KeyCode> key = gameKeyFor(event.keysym.sym);
    if (!key) return;
    // Holding a key that moves through a list moves on; any other key acts once.
    const bool moves = *key == KeyCode::Up || *key == KeyCode::Down || *key == KeyCode::PageUp ||
                       *key == KeyCode::PageDown;
    if (event.repeat && !moves) return;
    if (options_.deliverKey) {
        options_.deliverKey(*key);
    } else {
        Director::getInstance()->queueKey(*key);
    }
}

void SdlEventPump::handleWheel(const SDL_MouseWheelEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    // preciseY keeps a touchpad's fractions; natural scrolling comes flipped.
    float notches = event.preciseY;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    // A purely horizontal scroll has no vertical part and is dropped here.
    if (notches == 0.0f) return;
    Director* director = Director::getInstance();
    director->queueWheel(director->convertScreenToDesign(windowToPixels(pointer_.x, pointer_.y)), notches);
}

void SdlEventPump::enterBackground() {
    // Minimising can bring both a focus loss and a minimised event; only the first gets past this
    // line.
    if (background_) return;
    background_ = true;
    // Cancels at the last delivered position, before the state is reset and the application is
    // told, because the release may never arrive while the window is away.
    if (mouseDown_ || finger_ != kNoFinger) touch(TouchPhase::Cancelled, lastPixels_);
    mouseDown_ = false;
    finger_ = kNoFinger;
    app_.applicationDidEnterBackground();
}

void SdlEventPump::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
}

void SdlEventPump::pixelSize(int& width, int& height) const {
    if (options_.drawableSize) {
        options_.drawableSize(width, height);
    } else {
        SDL_GL_GetDrawableSize(window_, &width, &height);
    }
}

// Window coordinates (points) to drawable pixels: they differ on HiDPI screens.
Vec2 SdlEventPump::windowToPixels(int x, int y) const {
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    pixelSize(pixelW, pixelH);
    // In a window 800 wide with a drawable of 1600, x 100 becomes 200. The lower bound of 1 avoids
    // dividing by zero.
    return Vec2(float(x) * float(pixelW) / float(std::max(windowW, 1)),
                float(y) * float(pixelH) / float(std::max(windowH, 1)));
}

void SdlEventPump::touch(TouchPhase phase, Vec2 pixels) {
    // Stored in pixels, not design coordinates, so that a later cancel is converted with the
    // Director's mapping at that time.
    lastPixels_ = pixels;
    Director* director = Director::getInstance();
    const Vec2 designPoint = director->convertScreenToDesign(pixels);
    if (options_.deliverTouch) {
        options_.deliverTouch(phase, designPoint);
    } else {
        director->queueTouch(phase, 0, designPoint);
    }
}

// Keypad digits and Enter map to the same codes as the main keys. Keys without a mapping give
// nothing, and handleKey then ignores them.
std::optional<KeyCode> gameKeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_1:
    case SDLK_KP_1: return KeyCode::Digit1;
    case SDLK_2:
    case SDLK_KP_2: return KeyCode::Digit2;
    case SDLK_3:
    case SDLK_KP_3: return KeyCode::Digit3;
    case SDLK_4:
    case SDLK_KP_4: return KeyCode::Digit4;
    default: return std::nullopt;
    }
}

}  // namespace engine

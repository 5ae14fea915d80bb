// The desktop program's start-up arguments and the SDL event pump the
// desktop and web programs share: window events in, touches, keys and
// background notices out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/HeadlessApp.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "support/platform_fixtures.h"

namespace {

using engine::Director;
using engine::KeyCode;
using engine::Vec2;

// One start of the program. The arguments are pasted unquoted into a shell line, so the shell
// splits and unquotes them: `--resources ''` arrives as the option followed by an empty argument,
// while a plain `--resources` has nothing after it.
struct ArgumentCase {
    std::string arguments;
    int status;
    const char* stdoutHolds;  // "" for nothing printed there
    const char* stderrHolds;
};

// Runs the built program itself in a child process for each row, since exit status and the split
// between the two output streams can't be seen from inside the test.
TEST(DesktopArguments, BadStartsAreRefusedWithOneClearLine) {
    testsupport::ScopedTempDir dir;
    // This folder exists but has no content, so its row meets a different refusal from the row
    // whose folder is missing.
    std::filesystem::create_directories(dir.path() + "empty");
    const std::string empty = dir.path() + "empty";
    const ArgumentCase cases[] = {
        {"--help", 0, "usage: contrio", ""},
        {"--bogus", 2, "", "unknown option '--bogus'"},
        {"--resources", 2, "", "--resources needs a folder"},
        {"--resources ''", 2, "", "--resources needs a folder"},
        {"--resources /no/such/folder", 2, "", "no asset folder at /no/such/folder"},
        {"--resources " + empty, 2, "", "holds nothing"},
        {"--after 2", 2, "", "--after needs --screenshot"},
        {"--screenshot x.png --after soon", 2, "", "--after needs SECONDS"},
        {"--script", 2, "", "--script needs a FILE"},
    };
    for (const ArgumentCase& c : cases) {
        // Each run overwrites the same two capture files, so they have to be read before the next
        // row starts. Input comes from /dev/null, which gives end-of-file at once instead of
        // waiting on a terminal.
        const std::string command = "'" CONTRIO_PROGRAM "' " + c.arguments + " >'" + dir.path() +
                                    "out' 2>'" + dir.path() + "err' </dev/null";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not an exit code. WEXITSTATUS means something only after
        // a normal exit, so a child killed by a signal stops the test here.
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
        const std::string out = dir.read("out"), err = dir.read("err");
        // The first character decides the check: text there asks for a match somewhere in the
        // output, while "" asks for a stream that is completely empty.
        if (*c.stdoutHolds) {
            EXPECT_NE(out.find(c.stdoutHolds), std::string::npos) << c.arguments << ": " << out;
        } else {
            EXPECT_EQ(out, "") << c.arguments;
        }
        if (*c.stderrHolds) {
            // rfind with position 0 can match only at the very start, so this demands that the
            // error output begins with the program's prefix.
            EXPECT_EQ(err.rfind("contrio: ", 0), 0u) << c.arguments << ": " << err;
            EXPECT_NE(err.find(c.stderrHolds), std::string::npos) << c.arguments << ": " << err;
        } else {
            EXPECT_EQ(err, "") << c.arguments;
        }
    }
}

// Counts the notices the pump sends.
class NoticeCounter : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int backgrounds = 0;
    int foregrounds = 0;
};

// A hidden SDL window of 320 x 568 points drawing 640 x 1136 pixels (a HiDPI
// screen at twice the design size's half), a scene that records every touch
// phase, and the pump between them.
class EventPumpTest : public ::testing::Test {
protected:
    // Each ASSERT returns from here at once and the test body is then skipped, yet TearDown still
    // runs. That is why it has to cope with a window that was not created.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("pump", 0, 0, 320, 568, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        engine::Scene* scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        auto* listener = engine::TouchListener::create();
        // Only the began callback hands back a result, and record() answers true, so this listener
        // accepts each touch offered to it.
        listener->onTouchBegan = [this](engine::Touch* t) { return record('B', t); };
        listener->onTouchMoved = [this](engine::Touch* t) { record('M', t); };
        listener->onTouchEnded = [this](engine::Touch* t) { record('E', t); };
        listener->onTouchCancelled = [this](engine::Touch* t) { record('C', t); };
        Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(listener, 1);
        Director::getInstance()->setKeyHandler([this](KeyCode key) { keys.push_back(key); });
    }
    void TearDown() override {
        // The handler captured this fixture, while the Director is reached through a global
        // instance, so the handler is dropped before the fixture goes away.
        Director::getInstance()->setKeyHandler(nullptr);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Overrides any drawableSize the caller set, so all tests share one scale: a window point is
    // two pixels in both directions, 320 to 640 and 568 to 1136. The pump reports to `app`, whose
    // counters the tests read afterwards.
    engine::SdlEventPump makePump(engine::SdlEventPumpOptions options = {}) {
        options.drawableSize = [](int& w, int& h) { w = 640, h = 1136; };
        return engine::SdlEventPump(window_, app, std::move(options));
    }
    // SDL_Event is a union, so the position must be written through the member that matches the
    // type: `motion` for moves, `button` for presses and releases. `which` names the mouse;
    // SDL_TOUCH_MOUSEID marks an event SDL made up from a touch.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which, e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y growing downwards,
    // unlike mouse positions, which are in window points.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // `repeat` marks a key-down that the system generated because the key is still held.
    static SDL_Event key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    // Runs one step of zero length. Tests that read phases, points, keys or turns call it after
    // feeding the pump and before checking, while the background counters are also read straight
    // after handle().
    void deliver() { headless.step(0); }

    engine::HeadlessApp headless;
    NoticeCounter app;
    // One letter per touch callback: B began, M moved, E ended, C cancelled. The point at the same
    // index in `points` is where it happened.
    std::string phases;
    std::vector<Vec2> points;
    std::vector<KeyCode> keys;

private:
    bool record(char phase, engine::Touch* touch) {
        phases += phase;
        points.push_back(touch->getLocation());
        return true;
    }
    SDL_Window* window_ = nullptr;
};

TEST_F(EventPumpTest, MouseDragArrivesInDesignUnitsFromTheBottomLeft) {
    engine::SdlEventPump pump = makePump();
    // x: 80 of 320 is a quarter, so 160 of 640. y: 142 of 568 is a quarter from the top, and
    // counted from the bottom that is 1136 - 284 = 852.
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 80, 142));  // a quarter across, a quarter down
    pump.handle(mouse(SDL_MOUSEMOTION, 160, 284));
    pump.handle(mouse(SDL_MOUSEBUTTONUP, 160, 284));
    pump.handle(mouse(SDL_MOUSEMOTION, 200, 300));  // no button held: no touch
    deliver();
    EXPECT_EQ(phases, "BME");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0].x, 160, 0.5);
    EXPECT_NEAR(points[0].y, 852, 0.5);
    EXPECT_NEAR(points[2].x, 320, 0.5);
    EXPECT_NEAR(points[2].y, 568, 0.5);
}

TEST_F(EventPumpTest, OneFingerOwnsTheTouchAndItsMouseEchoesAreIgnored) {
    engine::SdlEventPump pump = makePump();
    // Finger 7 takes the touch at x 0.5 * 640 = 320 and y (1 - 0.25) * 1136 = 852. The mouse press
    // that follows is at the same spot and would add a second B if it were let through.
    pump.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 160, 142, SDL_TOUCH_MOUSEID));
    pump.handle(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger
    pump.handle(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
    pump.handle(finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
    pump.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    pump.handle(finger(SDL_FINGERDOWN, 8, 0.1f, 0.9f));  // free again: the next finger owns it
    deliver();
    // B and E come from finger 7, the last B from finger 8 once the touch is free. Its y of 0.9
    // from the top becomes 0.1 * 1136 = 113.6.
    EXPECT_EQ(phases, "BEB");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0].x, 320, 0.5);
    EXPECT_NEAR(points[0].y, 852, 0.5);
    EXPECT_NEAR(points[2].y, 113.6, 0.5);
}

TEST_F(EventPumpTest, LosingTheWindowCancelsThePressAndTellsTheGameOnce) {
    engine::SdlEventPump pump = makePump();
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The pump is already in the background from the focus loss, so this second reason to leave
    // must not send a second notice.
    pump.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(pump.inBackground());
    pump.handle(mouse(SDL_MOUSEBUTTONUP, 100, 100));  // the release of the cancelled press
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    deliver();
    // B is the press and C is the cancel caused by the focus loss; the comparison covers these two
    // letters.
    EXPECT_EQ(phases.substr(0, 2), "BC");
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(pump.inBackground());
}

TEST_F(EventPumpTest, WithoutFocusRulesOnlyHidingSendsTheGameAway) {
    engine::SdlEventPumpOptions options;
    options.focusLossIsBackground = false;
    engine::SdlEventPump pump = makePump(std::move(options));
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(app.backgrounds, 0);
    pump.handle(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    // Focus alone doesn't bring back a hidden window: the foreground count stays at 0 until SHOWN
    // arrives.
    pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 0);
    pump.handle(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(app.foregrounds, 1);
}

TEST_F(EventPumpTest, KeysBecomeGameKeysUnlessThePlatformTakesThem) {
    std::vector<SDL_Keycode> taken;
    engine::SdlEventPumpOptions options;
    // Asked about a key before the game gets it: true keeps the key for the platform, false lets
    // it go on to be translated.
    options.platformKey = [&taken](const SDL_KeyboardEvent& k) {
        if (k.keysym.sym != SDLK_F12) return false;
        taken.push_back(k.keysym.sym);
        return true;
    };
    engine::SdlEventPump pump = makePump(std::move(options));
    for (SDL_Keycode sym : {SDLK_KP_3, SDLK_F12, SDLK_a, SDLK_ESCAPE, SDLK_PAGEUP}) pump.handle(key(sym));
    pump.handle(key(SDLK_SPACE, true));  // auto-repeat acts once...
    pump.handle(key(SDLK_DOWN, true));   // ...but a held key that moves through a list moves on
    deliver();
    // F12 went to the platform, the letter a has no game key, and the repeated space was dropped,
    // so four keys remain. The keypad 3 arrives as the ordinary digit.
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Digit3, KeyCode::Escape, KeyCode::PageUp, KeyCode::Down}));
    EXPECT_EQ(taken, (std::vector<SDL_Keycode>{SDLK_F12}));
}

TEST_F(EventPumpTest, TheWheelTurnsWhereTheMouseLastWasInNotchesAwayFromThePlayer) {
    std::vector<std::pair<Vec2, float>> turns;
    auto* listener = engine::TouchListener::create();
    listener->onWheel = [&turns](Vec2 point, float notches) {
        turns.emplace_back(point, notches);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(listener, 0);
    // Uses preciseY, a float, so that part of a notch can be sent. FLIPPED means the system
    // reports the opposite sign, which the pump has to undo.
    auto wheel = [](float preciseY, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which, e.wheel.preciseY = preciseY, e.wheel.direction = direction;
        return e;
    };
    engine::SdlEventPump pump = makePump();
    pump.handle(mouse(SDL_MOUSEMOTION, 80, 142));  // no button held: no touch, but the pointer moves
    pump.handle(wheel(1, SDL_MOUSEWHEEL_NORMAL));
    pump.handle(wheel(0.5f, SDL_MOUSEWHEEL_FLIPPED));
    pump.handle(wheel(2, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));  // a touchscreen's echo
    deliver();
    EXPECT_EQ(phases, "");
    ASSERT_EQ(turns.size(), 2u);
    // Wheel events here carry no position of their own, so the point comes from the earlier
    // motion: (80, 142) becomes (160, 852). The flipped half notch arrives as -0.5.
    EXPECT_EQ(turns[0].first, Vec2(160, 852));
    EXPECT_FLOAT_EQ(turns[0].second, 1);
    EXPECT_FLOAT_EQ(turns[1].second, -0.5f);
}

// The web program holds input until its assets are in: what it takes must not also reach the game.
TEST_F(EventPumpTest, APlatformThatTakesTheInputGetsItInsteadOfTheGame) {
    std::vector<Vec2> taken;
    std::vector<KeyCode> takenKeys;
    engine::SdlEventPumpOptions options;
    // With these two callbacks set, touches and keys go to them in place of the fixture's
    // recorders. Points are already converted: (160, 284) arrives as (320, 568).
    options.deliverTouch = [&taken](engine::TouchPhase, Vec2 point) { taken.push_back(point); };
    options.deliverKey = [&takenKeys](KeyCode key) { takenKeys.push_back(key); };
    engine::SdlEventPump pump = makePump(std::move(options));
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 160, 284));
    pump.handle(mouse(SDL_MOUSEBUTTONUP, 160, 284));
    pump.handle(key(SDLK_RETURN));
    deliver();
    EXPECT_EQ(phases, "");
    EXPECT_TRUE(keys.empty());
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_NEAR(taken[0].x, 320, 0.5);
    EXPECT_NEAR(taken[0].y, 568, 0.5);
    EXPECT_EQ(takenKeys, (std::vector<KeyCode>{KeyCode::Enter}));
}

TEST_F(EventPumpTest, QuitEndsThePump) {
    engine::SdlEventPump pump = makePump();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A false result tells the caller's loop to stop. It belongs to that event alone: the key
    // handled next returns true again.
    EXPECT_FALSE(pump.handle(quit));
    EXPECT_TRUE(pump.handle(key(SDLK_1)));
}

}  // namespace

#pragma once
// The game's application object: the engine calls it once at start and when
// the app goes to the background and comes back.
namespace engine {

// Bits per channel of the drawing surface.
struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object alive, or nullptr.
    static Application* getInstance();

    // The surface the platform should create.
    virtual GLContextAttrs initGLContextAttrs() { return {}; }
    // Builds the first scene; false stops the app.
    virtual bool applicationDidFinishLaunching() = 0;
    // The frame loop has been (or is about to be) stopped.
    virtual void applicationDidEnterBackground() {}
    // The frame loop is about to start again.
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine

/*
 * Builds a single still layout of animated samples out of pictures computed pixel by pixel. Launch
 * adds the search paths, preloads the click sound, fixes the design size and then runs the scene.
 * The scene builder first registers the pictures in the texture cache under names such as
 * demo_box, and the add functions later find them by those same names, so that order matters. Each
 * add function places its own nodes at fixed design coordinates and starts their actions; after
 * that the director's loop drives everything.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animation.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/NodeGrid.h"
#include "engine/render/ProgressBar.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// A bare file name, found through the "fonts" search path added at launch; the click sound relies
// on "sound" in the same way.
const char* const kFont = "rounded-mplus-1m-bold.ttf";
const char* const kClickSound = "click.ogg";
constexpr Color3B kInk{0x1A, 0x1A, 0x1A};

// Pictures are drawn here in code, so the demo needs no asset of the game.
template <class Pixel>
void makePicture(const std::string& name, int width, int height, Pixel pixel) {
    // The name is the only link between a picture and its users, so it must match the string later
    // given to Sprite, SpriteFrame or NineSliceSprite.
    TextureCache::getInstance()->addTexture(name, Texture2D::createWithImage(Image::generate(width, height, pixel)));
}

// Coverage of a disc, with a one-pixel soft edge.
uint8_t disc(float x, float y, float cx, float cy, float r) {
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    // A point half a pixel or more inside the radius gives 255, one exactly on it 127, and one
    // half a pixel or more outside 0.
    return uint8_t(std::clamp(r - d + 0.5f, 0.0f, 1.0f) * 255);
}

// Coverage of a rounded rectangle inset by `inset` with corner radius `r`.
uint8_t roundedBox(int x, int y, int w, int h, float inset, float r) {
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    // The pixel centre is clamped to the box shrunk by inset and radius, and its distance to that
    // nearest point decides coverage. For w 48, inset 0, r 12 the range is 12 to 36. Keep inset +
    // r at no more than half of each side, because std::clamp needs its lower bound not above the
    // upper; the bars, with r equal to half their height, sit right at that limit.
    const float cx = std::clamp(px, inset + r, float(w) - inset - r);
    const float cy = std::clamp(py, inset + r, float(h) - inset - r);
    return disc(px, py, cx, cy, r);
}

void makePictures() {
    // A sunset landscape for the picture and the liquid grid.
    makePicture("demo_landscape", 256, 160, [](int x, int y) {
        const float t = float(y) / 160.0f;
        Color4B sky(uint8_t(255 - 60 * t), uint8_t(150 + 60 * t), uint8_t(90 + 140 * t), 255);
        const float sun = disc(float(x), float(y), 180, 60, 26) / 255.0f;
        // Mixes towards the sun's colour (255, 235, 120) by its coverage, so the soft edge of the
        // disc blends into the sky.
        sky.r = uint8_t(sky.r + (255 - sky.r) * sun);
        sky.g = uint8_t(sky.g + (235 - sky.g) * sun);
        sky.b = uint8_t(sky.b * (1 - sun) + 120 * sun);
        // The ridge swings between 92 and 128, so the green below it reaches at most 120 + 67 =
        // 187 and fits in a byte.
        const float hill = 110 + 18 * std::sin(float(x) * 0.04f);
        if (float(y) > hill) return Color4B(60, uint8_t(120 + (y - hill)), 70, 255);
        return sky;
    });
    // A white card with a dark rim: the nine-slice box and list cells.
    makePicture("demo_box", 48, 48, [](int x, int y) {
        const uint8_t outer = roundedBox(x, y, 48, 48, 0, 12);
        const uint8_t inner = roundedBox(x, y, 48, 48, 3, 9);
        // Coverage by the smaller inner box turns the rim's 0x1A into white, while the outer box
        // supplies only the alpha. The 3-pixel inset is the rim's width.
        const uint8_t shade = uint8_t(0x1A + (255 - 0x1A) * inner / 255);
        return Color4B(shade, shade, shade, outer);
    });
    makePicture("demo_bar_bg", 300, 28, [](int x, int y) {
        return Color4B(0x1A, 0x1A, 0x1A, roundedBox(x, y, 300, 28, 0, 14));
    });
    // Eight pixels smaller than demo_bar_bg both ways, which leaves a 4-pixel rim when the two
    // share a centre.
    makePicture("demo_bar", 292, 20, [](int x, int y) {
        const float t = float(x) / 292.0f;
        return Color4B(uint8_t(255 * (1 - t) + 60 * t), uint8_t(80 + 150 * t), 60, roundedBox(x, y, 292, 20, 0, 10));
    });
    makePicture("demo_mask", 160, 160, [](int x, int y) { return Color4B(255, 255, 255, disc(float(x), float(y), 80, 80, 76)); });
    makePicture("demo_stripes", 320, 160, [](int x, int y) {
        // Diagonal bands: the sum x + y changes colour every 20, so the pattern repeats every 40
        // pixels along either axis.
        return ((x + y) / 20) % 2 ? Color4B(255, 237, 40, 255) : Color4B(0x1A, 0x1A, 0x1A, 255);
    });
    makePicture("demo_button", 220, 72, [](int x, int y) {
        const uint8_t a = roundedBox(x, y, 220, 72, 0, 36);
        return y < 36 ? Color4B(240, 90, 70, a) : Color4B(215, 70, 55, a);
    });
    const Color4B frames[3] = {{240, 90, 70, 255}, {255, 200, 40, 255}, {70, 170, 240, 255}};
    for (int i = 0; i < 3; ++i) {
        makePicture("demo_frame_" + std::to_string(i), 64, 64, [&, i](int x, int y) {
            const Color4B c = frames[i];
            // The radii are 12, 20 and 28, all within the 32 pixels from centre to edge.
            return Color4B(c.r, c.g, c.b, disc(float(x), float(y), 32, 32, 12.0f + 8.0f * float(i)));
        });
    }
}

Node* caption(const std::string& text, float x, float y) {
    Label* label = Label::createWithTTF(text, kFont, 22);
    // An empty node instead of null, so callers can pass the result straight to addChild.
    if (!label) return Node::create();
    label->setTextColor(Color4B(kInk, 255));
    label->setPosition(x, y);
    return label;
}

void addPicture(Scene* scene) {
    Sprite* picture = Sprite::create("demo_landscape");
    picture->setPosition(170, 940);
    picture->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(1.5f, 1.08f), ScaleTo::create(1.5f, 1.0f)})));
    scene->addChild(picture);
    scene->addChild(caption("图片", 170, 840));
}

void addBoxWithText(Scene* scene) {
    // The stretchable middle is the central third of the 48-pixel picture. The corner radius of 12
    // stays inside the 16-pixel corners, so the curves are not stretched.
    NineSliceSprite* box = NineSliceSprite::create("demo_box", Rect(16, 16, 16, 16));
    box->setPreferredSize(Size(270, 170));
    box->setPosition(470, 940);
    scene->addChild(box);
    Label* label = Label::createWithTTF("记者会上，请真诚地道歉。每个回答都会改变结局！", kFont, 24, Size(230, 0),
                                        TextHAlignment::Left, TextVAlignment::Top);
    if (!label) return;
    // White glyphs, so each letter shows exactly the colour it is given.
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setPosition(470, 940);
    scene->addChild(label);
    // Colour the letters one after another, as the intro types its text.
    const Color3B palette[4] = {kInk, {220, 60, 50}, kInk, {40, 120, 220}};
    for (int i = 0; i < label->getStringLength(); ++i) {
        if (Node* letter = label->getLetter(i)) {
            // Runs of four letters share a colour: 0 to 3 ink, 4 to 7 red, 8 to 11 ink, 12 to 15
            // blue, then ink again from 16.
            letter->setColor(palette[(i / 4) % 4]);
            // Hidden first, or the letter would show while its delay runs. Letter 10 starts to
            // fade in after 0.8 s.
            letter->setOpacity(0);
            letter->runAction(Sequence::create({DelayTime::create(0.08f * float(i)), FadeIn::create(0.1f)}));
        }
    }
    scene->addChild(caption("弹性盒子 · 文字", 470, 840));
}

void addBar(Scene* scene) {
    Sprite* background = Sprite::create("demo_bar_bg");
    background->setPosition(170, 790);
    scene->addChild(background);
    ProgressBar* bar = ProgressBar::create(Sprite::create("demo_bar"));
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPosition(170, 790);
    // ProgressFromTo names both ends, so each round starts again from 0 after the half-second hold
    // at 100.
    bar->runAction(RepeatForever::create(
        Sequence::create({ProgressFromTo::create(2.0f, 0, 100), DelayTime::create(0.5f)})));
    scene->addChild(bar);
    scene->addChild(caption("进度条", 170, 750));
}

void addFlipBook(Scene* scene) {
    Sprite* sprite = Sprite::create("demo_frame_0");
    sprite->setPosition(470, 790);
    Animation* animation = Animation::create();
    for (int i = 0; i < 3; ++i) animation->addSpriteFrame(SpriteFrame::create("demo_frame_" + std::to_string(i)));
    animation->setDelayPerUnit(0.2f);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    scene->addChild(sprite);
    scene->addChild(caption("翻页动画", 470, 750));
}

void addClippingWindow(Scene* scene) {
    ClippingNode* window = ClippingNode::create(Sprite::create("demo_mask"));
    window->setAlphaThreshold(0.0f);
    window->setPosition(170, 590);
    Sprite* stripes = Sprite::create("demo_stripes");
    // The stripes are 320 wide and the mask 160, so a shift of 80 still leaves the whole window
    // covered. The second move undoes the first, which keeps the loop from drifting.
    stripes->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.5f, Vec2(80, 0)), MoveBy::create(1.5f, Vec2(-80, 0))})));
    window->addChild(stripes);
    scene->addChild(window);
    scene->addChild(caption("遮罩窗口", 170, 490));
}

void addLiquidGrid(Scene* scene) {
    NodeGrid* grid = NodeGrid::create();
    grid->setPosition(470, 590);
    grid->addChild(Sprite::create("demo_landscape"));
    grid->setScale(0.9f);
    // Stronger than the game's murmurs (amplitude 5) so a still frame shows the warp.
    grid->runAction(RepeatForever::create(Liquid::create(5.0f, Size(32, 24), 5, 12.0f)));
    scene->addChild(grid);
    scene->addChild(caption("波纹网格", 470, 490));
}

void addScrollList(Scene* scene) {
    const Size view(280, 300);
    ScrollView* list = ScrollView::create();
    list->setContentSize(view);
    list->setPosition(30, 160);
    constexpr int kCells = 12;
    constexpr float kCellHeight = 70, kGap = 10;
    // 12 * 80 + 10 = 970: one gap below each cell and one more above the first.
    const float total = kCells * (kCellHeight + kGap) + kGap;
    list->setInnerContainerSize(Size(view.width, total));
    for (int i = 0; i < kCells; ++i) {
        // y grows upwards, so rows count down from the top: the first is centred at 925 and the
        // last at 45, its lower edge one gap above the bottom.
        const float y = total - kGap - kCellHeight / 2 - float(i) * (kCellHeight + kGap);
        NineSliceSprite* cell = NineSliceSprite::create("demo_box", Rect(16, 16, 16, 16));
        cell->setPreferredSize(Size(view.width - 20, kCellHeight));
        cell->setPosition(view.width / 2, y);
        list->addChild(cell);
        Sprite* icon = Sprite::create("demo_frame_" + std::to_string(i % 3));
        icon->setScale(0.7f);
        icon->setPosition(45, y);
        list->addChild(icon);
        if (Label* label = Label::createWithTTF("第 " + std::to_string(i + 1) + " 场 发布会", kFont, 24)) {
            label->setTextColor(Color4B(kInk, 255));
            // Anchored at the left middle, so the texts line up at x 85 whatever their length.
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(85, y);
            list->addChild(label);
        }
    }
    // Shifts the content by 300 - 970 = -670, so the list opens on its first row instead of its
    // last.
    list->setContentOffset(Vec2(0, view.height - total));
    scene->addChild(list);
    scene->addChild(caption("名单（可拖动）", 170, 130));
}

void addButton(Scene* scene) {
    Button* button = Button::create("demo_button");
    button->setZoomScale(0.1f);
    button->setPosition(470, 290);
    button->addClickEventListener([](Ref*) { AudioEngine::getInstance()->playEffect(kClickSound); });
    scene->addChild(button);
    if (Label* label = Label::createWithTTF("点我（有声音）", kFont, 26)) {
        label->setPosition(470, 290);
        scene->addChild(label);
    }
    scene->addChild(caption("按下这里", 470, 230));
}

Scene* createDemoScene() {
    // Must come before the add functions, which use these pictures by name.
    makePictures();
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(246, 240, 228, 255)));
    ColorLayer* header = ColorLayer::create(Color4B(kInk, 255), 640, 100);
    // 1036 + 100 reaches the design height of 1136, and the title at 1086 is halfway up the band.
    header->setPosition(0, 1036);
    scene->addChild(header);
    if (Label* title = Label::createWithTTF("Contrio 演示画面", kFont, 36)) {
        title->setPosition(320, 1086);
        scene->addChild(title);
    }
    addPicture(scene);
    addBoxWithText(scene);
    addBar(scene);
    addFlipBook(scene);
    addClippingWindow(scene);
    addLiquidGrid(scene);
    addScrollList(scene);
    addButton(scene);
    ColorLayer* strip = ColorLayer::create(Color4B(kInk, 255), 640, 100);
    // The high z-order draws the strip over the other nodes, whatever order they were added in.
    scene->addChild(strip, 999);
    return scene;
}

}  // namespace

// The search paths come before the preload and the scene, since both name their files without a
// folder. The 640 x 1136 design size must match the coordinates written into the add functions.
bool DemoApplication::applicationDidFinishLaunching() {
    FileUtils* files = FileUtils::getInstance();
    files->addSearchPath("fonts");
    files->addSearchPath("sound");
    AudioEngine::getInstance()->preloadEffect(kClickSound);
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    director->runWithScene(createDemoScene());
    return true;
}

// While the director is not animating, the player's loop in DesktopApp.cpp skips mainLoop and
// waits for events, so the actions stand still until startAnimation.
void DemoApplication::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void DemoApplication::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }

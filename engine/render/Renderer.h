#pragma once
// The drawing front end the scene graph talks to. It batches what nodes
// submit and hands it to a device: the GL device on desktop and under the
// offscreen video driver, or the null device, which draws nothing but still
// counts what it would have drawn.
//
// Coordinates: nodes submit vertices already transformed into the design
// space of the current target (the screen: the application's design size
// under show-all; a render texture: its own content box). Colours are premultiplied:
// use premultiply() on a colour and an opacity.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/DrawStateKey.h"
#include "engine/render/GridMesh.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Texture2D;
class RenderTexture;

struct RenderStats {
    unsigned drawCalls = 0;
    unsigned textureBinds = 0;
    unsigned framebufferSwitches = 0;
    unsigned glyphsRasterised = 0;
    unsigned quads = 0;
    // Quads drawn with blending off (opaque and large).
    unsigned unblendedQuads = 0;
};

// Four corners of a textured rectangle.
struct Quad {
    Vertex bl, br, tl, tr;

    // `rect` in node space mapped by `transform`; `uv` the texture area
    // (normalised, origin top left: uv.origin = top-left corner); `color` premultiplied.
    static Quad make(const AffineTransform& transform, const Rect& rect, const Rect& uv, Color4B color);
};
// Whether what was made under `built` follows `now` by a shift alone (same
// scale, rotation and shear), and that shift in design units.
bool isShiftOf(const AffineTransform& built, const AffineTransform& now, Vec2& shift);
// `out` is `built` moved by `shift` (positions only); moving from the quads
// as built, never from the last shifted ones, lets no error pile up.
void shiftQuads(const Quad* built, Quad* out, std::size_t count, Vec2 shift);
// `out` is `built` carried by `map` (positions only), for a node scaled or turned since.
void mapQuads(const Quad* built, Quad* out, std::size_t count, const AffineTransform& map);

// Quads are copied into batches as runs of vertices.
static_assert(sizeof(Quad) == 4 * sizeof(Vertex));

// What one capture into a render target drew, to tell whether the next one
// would draw the same (Renderer::beginCapture). Kept by the capturing node.
struct CaptureRecord {
    static constexpr std::size_t kNoWave = std::size_t(-1);
    struct Command {
        DrawState state;
        const Texture2D* texture = nullptr;
        unsigned revision = 0;
        std::size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        // A grid wave's draw: its place in `waves`.
        std::size_t wave = kNoWave;
        bool operator==(const Command&) const = default;
    };
    struct Wave {
        RefPtr<GridMesh> mesh;
        GridPlacement placement;
        GridWave wave;
    };
    std::vector<Command> commands;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Wave> waves;
    const Texture2D* target = nullptr;
    unsigned targetRevision = 0;
    unsigned rendererSerial = 0;
    Color4F clearColor{0, 0, 0, 0};

    void clear();
    // The same target, untouched since, and the same draws of the same texels.
    bool drawsTheSameAs(const CaptureRecord& other) const;
};

// The draws one subtree sent to the screen, kept by the node at its top
// (Renderer::beginKeeping) so that, while nothing below it changes, they are
// sent again with the node's new transform applied on the device instead of
// the subtree being walked (Renderer::drawKept).
struct KeptDraws {
    struct Draw {
        DrawState state;
        // The texture sampled, prepared again when sent (its handle may change, pending texels go up).
        Texture2D* texture = nullptr;
        // Quads, drawn with the device's quad indices.
        std::size_t firstVertex = 0, vertexCount = 0;
        // A grid wave's draw: its place in `waves`.
        std::size_t wave = CaptureRecord::kNoWave;
    };
    // A grid mesh, sent again with the wave it holds then.
    struct Wave {
        RefPtr<GridMesh> mesh;
        GridPlacement placement;
    };
    std::vector<Draw> draws;
    std::vector<Vertex> vertices;
    std::vector<Wave> waves;
    // The node's transform to the screen when kept, and its inverse.
    AffineTransform kept, fromKept;
    // A scissor opened inside: its rectangle holds only for the same place
    // and the same clip around it. A stencil clip opened inside: its values
    // hold for the same stencil clip around it, wherever its mask moves with it.
    bool scissorInside = false;
    bool stencilInside = false;
    DrawState clipAround;
    PixelRect frameViewport;
    unsigned rendererSerial = 0;
    std::size_t quads = 0;
    // Nodes visited while they were kept.
    std::size_t nodes = 0;
    // Nothing to send again: more draws than the nodes they replace, or it drew into a render target.
    bool unusable = true;
    // The node's content stamp the draws were kept at.
    unsigned stamp = 0;
};

// A colour with an opacity folded in, premultiplied for the renderer.
Color4B premultiply(const Color3B& color, uint8_t opacity);
Color4B premultiply(const Color4B& straight);

class Renderer {
public:
    // A renderer on the null device with a frame of the design size in pixels.
    Renderer();
    explicit Renderer(std::unique_ptr<RenderDevice> device);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer textures belong to now (the newest one alive), or nullptr.
    static Renderer* current();
    // Distinguishes renderers over the process's life, so textures notice a new device.
    unsigned getSerial() const { return serial_; }
    RenderDevice& getDevice() { return *device_; }

    // Starts a frame of the given size in design units: clears the whole
    // framebuffer to the bar colour, then fits the design area under show-all
    // (uniform scale, centred) and clears it to the clear colour; resets stats.
    virtual void beginFrame(const Size& designSize);
    // Flushes the batch, hands the frame to a pending capture, and presents.
    virtual void endFrame();
    // Shows the last frame again, a whole frame like beginFrame() ... endFrame(),
    // sending its draws as they were, when the caller knows nothing it drew
    // has changed; false (and nothing done) when that frame cannot be repeated:
    // it drew into render targets, or the frame's size or colours differ.
    bool repeatKeptFrame(const Size& designSize);
    const RenderStats& getStats() const { return stats_; }
    // Totals since the renderer was created.
    const RenderStats& getTotals() const { return totals_; }

    void setClearColor(const Color4F& color) { clearColor_ = color; }
    void setBarColor(const Color4F& color) { barColor_ = color; }
    // Where the design area lies in the framebuffer (pixels, bottom-left origin).
    const PixelRect& getFrameViewport() const { return frameViewport_; }
    // Framebuffer pixels per design unit in the current frame.
    float getFrameScale() const { return frameScale_; }

    // Submission -----------------------------------------------------------
    // Textured quads; consecutive submissions with the same texture, blend and
    // clip state go out in one draw call. A null texture draws plain colour.
    // Quads wholly outside the target or the scissor are dropped.
    void drawQuads(Texture2D* texture, const Quad* quads, std::size_t count,
                   const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);
    // The same for quads that `bounds` (target design space) covers, as a
    // node that keeps its quads knows: culled as one when wholly in or out of view.
    void drawQuads(Texture2D* texture, const Quad* quads, std::size_t count, const BlendFunc& blend,
                   const Rect& bounds);
    void drawQuad(Texture2D* texture, const Quad& quad, const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED) {
        drawQuads(texture, &quad, 1, blend);
    }
    // A grid mesh that the device places by `placement` and sways by the
    // mesh's wave, in a call of its own. A kept frame sends the wave the mesh
    // holds then: a new wave needs no new frame unless this draw went into a
    // render target (see GridMesh::isDrawnIntoTarget).
    void drawGridWave(Texture2D* texture, GridMesh& mesh, const GridPlacement& placement,
                      const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);
    // A filled rectangle in node space; `color` is straight (not premultiplied).
    void fillRect(const AffineTransform& transform, const Rect& rect, const Color4B& color);
    // Sends the pending batch to the device.
    void flush();
    // Draws from here to endAnyOrder() never overlap: they may go out grouped
    // by state and texture, one call per group, instead of in order. Runs
    // nest (the outermost decides); a stencil clip inside one keeps its order.
    void beginAnyOrder();
    void endAnyOrder();

    // Kept subtrees ----------------------------------------------------------
    // Whether a subtree drawn now can be kept or sent again from what was
    // kept: drawing onto the screen (no render target, no capture), not
    // inside an any-order run, no other subtree being kept.
    bool canKeep() const { return keepsSubtrees_ && targetDepth_ == 1 && !keeping_ && !inAnyOrder(); }
    // Off: every subtree is walked each frame (on by default).
    void setKeepsSubtrees(bool keeps) { keepsSubtrees_ = keeps; }
    // Draws from here to endKeeping() are also copied into `into`, as drawn
    // under `nodeToScreen`; nothing is culled meanwhile, so they hold
    // whatever moves the node later.
    void beginKeeping(KeptDraws& into, const AffineTransform& nodeToScreen);
    void endKeeping();
    // Counts a node visited into what is being kept, if anything.
    void countKeptNode() {
        if (keeping_) ++keeping_->nodes;
    }
    // Sends `kept` again for a node now at `nodeToScreen`, in the clip that
    // is open now; false (nothing sent) when it cannot hold here.
    bool drawKept(const KeptDraws& kept, const AffineTransform& nodeToScreen);

    // Clipping ---------------------------------------------------------------
    // Restricts drawing to `rect` (node space under `transform`, its bounds on
    // the target), intersected with the enclosing scissor.
    void pushScissor(const AffineTransform& transform, const Rect& rect);
    void popScissor();
    // Narrows what counts as visible to `area` (target design space) without a
    // scissor, for clipping the stencil does; quads and subtrees outside are dropped.
    void pushVisibleArea(const Rect& area);
    void popVisibleArea();
    // Whether any of `area` (target design space) can show.
    bool isVisible(const Rect& area) const;
    // What can show now, in target design space (empty: nothing).
    const Rect& getVisibleArea() const { return top().visibleAreas.back(); }
    // The whole design area of the current target.
    const Rect& getTargetArea() const { return top().designArea; }
    // Stencil clipping, nestable: draws between beginStencilMask() and
    // beginStencilContent() shape the mask (texels with alpha above
    // `alphaThreshold` count; >= 1 means whole quads); draws up to
    // endStencilContent() show only inside the mask (outside when inverted).
    // endStencilContent() must be followed by the same mask draws again and
    // then endStencilMask(), which removes the mask.
    void beginStencilMask(float alphaThreshold);
    void beginStencilContent(bool inverted);
    void endStencilContent();
    void endStencilMask();

    // Render targets -----------------------------------------------------------
    // Draws go into `target` until popTarget(); clears it first when asked.
    void pushTarget(RenderTexture& target, bool clear, const Color4F& clearColor = Color4F{0, 0, 0, 0});
    void popTarget();
    // Like pushTarget(target, true): draws until endCapture() are held back
    // and sent to `target` only when they differ from those of the capture
    // `last` records (then `last` records these); else the target keeps its picture.
    void beginCapture(RenderTexture& target, CaptureRecord& last);
    // True when the target was drawn again.
    bool endCapture();

    // Statistics and read-back ------------------------------------------------------
    // Text code reports each glyph it rasterises into an atlas; counted into the next frame's stats.
    void countGlyphsRasterised(unsigned count);
    // Hands `onFrame` the next finished frame (the whole framebuffer) before it is presented.
    void captureNextFrame(std::function<void(Image)> onFrame);
    // Reads the default framebuffer now; rows top first. Empty on the null device.
    Image readFramebuffer();

    // The 1 x 1 white texture plain colour draws use.
    Texture2D* getWhiteTexture();

    // Device textures and render targets ---------------------------------------
    // Textures and targets given back are kept for the next one of the same
    // size and kind instead of being deleted and made again: deleting and
    // remaking costs a hitch, and some drivers never return a deleted texture's
    // memory. What is kept beyond the budget goes, least recently given back first.
    // A texture of that size, kind and filter, with `pixels` (rows as createTexture takes them) when not null.
    DeviceTexture acquireTexture(int width, int height, PixelFormat format, bool linearFilter, const uint8_t* pixels);
    void recycleTexture(DeviceTexture texture, int width, int height, PixelFormat format, bool linearFilter);
    // A render target: an RGBA8 linear texture of width x height pixels with its framebuffer.
    struct PooledTarget {
        DeviceTexture texture = 0;
        DeviceTarget target = 0;
    };
    PooledTarget acquireTarget(int width, int height);
    void recycleTarget(const PooledTarget& target, int width, int height);
    // Bytes kept for reuse at most (32 MiB by default).
    void setRecycleBudget(std::size_t bytes);
    std::size_t getRecycledBytes() const { return recycledBytes_; }

    // Driver code built ahead ----------------------------------------------------
    // Draws each of `keys` not drawn yet, in order, where nobody sees it (a
    // few pixels of the window before the frame's clear, or a tiny target),
    // so the driver builds its code before a frame of the player's needs it:
    // one a frame from the second frame on, and only on frames after one
    // drawn without render targets (the heavy ones). Nothing on a device
    // that builds no code per draw state.
    void warmUpDrawStates(std::vector<DrawStateKey> keys);
    // How many of those keys are neither drawn nor warmed yet.
    std::size_t getWarmUpLeft() const;
    // How many draws the warm-up has made.
    std::size_t getWarmUpDrawn() const { return warmUpDrawn_; }
    // Keeps the key of every draw the device is sent, first met first (it
    // does so by itself while a warm-up is left).
    void noteDrawStates(bool on);
    const std::vector<DrawStateKey>& getDrawStatesMet() const { return met_; }

private:
    // One stencil clip in progress on a target.
    struct StencilClip {
        enum class Phase { Mask, Content, Erase };
        uint8_t base = 0;
        bool inverted = false;
        Phase phase = Phase::Mask;
        float threshold = 1.0f;
    };
    struct TargetState {
        DeviceTarget target = 0;
        PixelRect viewport;
        Rect designArea;
        std::vector<PixelRect> scissors;
        // What can show, in the target's design space: the whole area, narrowed by scissors.
        std::vector<Rect> visibleAreas;
        std::vector<StencilClip> clips;
        // While capturing: where the draws are recorded and what they are compared with.
        CaptureRecord* recording = nullptr;
        CaptureRecord* last = nullptr;
        RenderTexture* captured = nullptr;
    };

    // Whether draws into the current target now go into any-order groups.
    // (A stencil clip opened inside the run keeps its order.)
    bool inAnyOrder() const {
        return anyOrderLevel_ > 0 && anyOrderDepth_ == targetDepth_ && top().clips.size() == anyOrderClips_;
    }
    // Sends any-order groups out before the stencil changes.
    void keepStencilOrder();
    // Sends the pending batch and any-order groups to the device now, in order.
    void flushInOrder();
    // Puts the pending batch into the any-order group of its state.
    void stashAnyOrder();
    // Sends the any-order groups out, first-seen first.
    void sendAnyOrder();
    // One draw sent to the device, as kept for repeating the frame: quads,
    // or a grid wave by its place in frameWaves_.
    struct KeptDraw {
        DrawState state;
        std::size_t firstVertex = 0, vertexCount = 0;
        // A kept subtree's store the draw comes from (null: the frame's store).
        const Vertex* vertices = nullptr;
        std::size_t wave = CaptureRecord::kNoWave;
    };
    // The mesh lives as long as the frame can be repeated: replacing or
    // removing it is a visual change.
    struct KeptWave {
        const GridMesh* mesh = nullptr;
        GridPlacement placement;
    };
    // Appends quads drawn in `state`, sampling `texture`, to the pending batch (flushing first when its state differs).
    void appendToBatch(const DrawState& state, Texture2D* texture, const Quad* quads, std::size_t count);
    // Copies a draw sent now into the subtree being kept.
    void keepDraw(const DrawState& state, Texture2D* texture, const Vertex* vertices, std::size_t vertexCount);
    // Notes a grid wave drawn now into the subtree being kept.
    void keepGridWave(const DrawState& state, Texture2D* texture, GridMesh& mesh, const GridPlacement& placement);
    // Notes whether a draw kept now lies in a scissor or stencil clip opened inside the subtree being kept.
    void noteClipOfKeptDraw(const DrawState& state);
    // The scissor and stencil of a draw now.
    void applyClip(DrawState& state) const;
    void sendGridWave(const DrawState& state, const GridMesh& mesh, const GridPlacement& placement,
                      const GridWave& wave);
    // Keeps a grid wave sent now for repeating the frame.
    void keepGridWaveInFrame(const DrawState& state, const GridMesh& mesh, const GridPlacement& placement);
    // What a frame is fitted to; a kept frame repeats only under the same.
    struct FrameGeometry {
        Size designSize;
        int drawableWidth = 0, drawableHeight = 0;
        Color4F clearColor, barColor;
        bool operator==(const FrameGeometry&) const = default;
    };

    // Clears and fits the frame (see beginFrame) without touching the frame's draws.
    void openFrame(const Size& designSize);
    std::size_t batchVertexCount() const { return frameVertexCount_ - batchFirstVertex_; }
    bool batchEmpty() const { return frameVertexCount_ == batchFirstVertex_; }
    // Room for `count` more vertices at the end of the frame's store.
    Vertex* addVertices(std::size_t count) {
        if (frameVertexCount_ + count > frameVertices_.size()) growVertices(count);
        Vertex* room = frameVertices_.data() + frameVertexCount_;
        frameVertexCount_ += count;
        return room;
    }
    void growVertices(std::size_t count);
    // Draws quads one by one: culled unless `allShow`, large opaque ones unblended.
    void drawQuadRuns(Texture2D& texture, const Quad* quads, std::size_t count, const BlendFunc& blend, bool allShow);
    // Appends quads drawn with `blend` to the batch (flushing first when its state differs).
    void appendQuads(Texture2D& texture, const BlendFunc& blend, const Quad* quads, std::size_t count, bool unblended);
    // Drops the pending batch from the frame's store.
    void dropBatch();
    // Counts a draw call sent to the device in this frame's statistics.
    void countDraw(const DrawState& state);
    // Notes the key of a draw about to go to the device (see noteDrawStates).
    void note(const DrawState& state, bool gridWave = false) {
        if (noting_) noteKey(DrawStateKey::of(state, kindOf(state.texture), boundTarget_ != 0, gridWave));
    }
    void noteKey(const DrawStateKey& key);
    bool isMet(const DrawStateKey& key) const;
    const TextureKind* kindOf(DeviceTexture texture) const;
    // Draws the next key of the warm-up not met yet; frees what it drew with once none is left.
    void warmUpNext();
    void endWarmUp();
    // The state of a draw of `texture` now, uploading the texture first when needed.
    DrawState currentState(Texture2D& texture, const BlendFunc& blend);
    // Whether quad `q`, covering `area` design units of an opaque texture, goes without blending.
    bool drawsUnblended(const Quad& q, float area) const;
    void bindTarget(DeviceTarget target);
    void applyViewport(const TargetState& state);
    // `world` (target design space) in the target's pixels.
    PixelRect toTargetPixels(const TargetState& state, const Rect& world) const;
    // A cleared state on top of the target stack.
    TargetState& openTargetState();
    // After a flush, a state on top of the stack drawing into all of `target` (not bound yet).
    TargetState& openTarget(RenderTexture& target);
    TargetState& top() { return targetStates_[targetDepth_ - 1]; }
    const TargetState& top() const { return targetStates_[targetDepth_ - 1]; }

    std::unique_ptr<RenderDevice> device_;
    unsigned serial_ = 0;
    RenderStats stats_;
    RenderStats totals_;
    unsigned pendingGlyphs_ = 0;
    bool inFrame_ = false;

    Color4F clearColor_{0, 0, 0, 1};
    Color4F barColor_{0, 0, 0, 1};
    PixelRect frameViewport_;
    float frameScale_ = 1.0f;
    // The target stack: the first targetDepth_ states are in use.
    std::vector<TargetState> targetStates_;
    std::size_t targetDepth_ = 0;
    DeviceTarget boundTarget_ = 0;
    DeviceTexture lastBoundTexture_ = 0;

    DrawState batchState_;
    // The texture whose texels the batch samples (a page for pictures in one).
    Texture2D* batchTexture_ = nullptr;
    // The subtree being kept, and the target depth it draws at.
    KeptDraws* keeping_ = nullptr;
    bool keepsSubtrees_ = true;
    // Where captures record, one per target depth, kept between frames (a
    // deque, so an outer capture's record stays put while an inner one is added).
    std::deque<CaptureRecord> captureScratch_;
    // The frame's quads, batch after batch (drawn with the device's quad
    // indices); the pending batch is the tail. (frameVertices_ only grows;
    // its first frameVertexCount_ are this frame's.)
    std::vector<Vertex> frameVertices_;
    std::size_t frameVertexCount_ = 0;
    std::size_t batchFirstVertex_ = 0;
    // The screen's draws of this frame, and whether they are all it drew
    // (no render target used), so that it can be repeated.
    std::vector<KeptDraw> frameDraws_;
    std::vector<KeptWave> frameWaves_;
    bool frameKeepable_ = false;
    // The last finished frame can be repeated, fitted as `keptGeometry_`, counted as `keptStats_`.
    bool keptValid_ = false;
    FrameGeometry frameGeometry_, keptGeometry_;
    RenderStats keptStats_;
    // Draws of an any-order run, one group per state; the first anyOrderUsed_
    // are in use, the rest keep their room for the next run.
    struct AnyOrderGroup {
        DrawState state;
        Texture2D* texture = nullptr;
        // Quads; grows only, its first vertexCount are the group's.
        std::vector<Vertex> vertices;
        std::size_t vertexCount = 0;
    };
    std::vector<AnyOrderGroup> anyOrder_;
    std::size_t anyOrderUsed_ = 0;
    unsigned anyOrderLevel_ = 0;
    std::size_t anyOrderDepth_ = 0;
    std::size_t anyOrderClips_ = 0;

    // A texture (and, for a target, its framebuffer) waiting to be used again.
    struct Recycled {
        int width, height;
        PixelFormat format;
        bool linear;
        DeviceTexture texture;
        DeviceTarget target;  // 0 for a plain texture
        std::size_t bytes;
    };
    // Takes the kept entry that matches, or false.
    bool takeRecycled(int width, int height, PixelFormat format, bool linear, bool isTarget, Recycled& found);
    void keepRecycled(const Recycled& entry);
    // Deletes what is kept beyond the budget, oldest first.
    void trimRecycled();
    void destroyRecycled(const Recycled& entry);

    // How each device texture made through this renderer samples.
    std::unordered_map<DeviceTexture, TextureKind> textureKinds_;
    bool notingAsked_ = false;
    // Whether draws are noted now: asked for, or a warm-up is left.
    bool noting_ = false;
    std::vector<DrawStateKey> met_;
    DrawStateKey lastNoted_;
    bool lastNotedValid_ = false;
    std::vector<DrawStateKey> warmUp_;
    std::size_t warmUpNext_ = 0;
    std::size_t warmUpDrawn_ = 0;
    // Tiny textures of each kind the warm-up drew with, and its target.
    std::vector<std::pair<TextureKind, DeviceTexture>> warmTextures_;
    PooledTarget warmTarget_;
    unsigned framesShown_ = 0;
    bool lastFrameDrewTargets_ = false;

    Texture2D* white_ = nullptr;
    std::function<void(Image)> capture_;
    // Oldest first.
    std::vector<Recycled> recycled_;
    std::size_t recycledBytes_ = 0;
    std::size_t recycleBudget_ = std::size_t(32) << 20;
};

}  // namespace engine

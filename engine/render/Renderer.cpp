/*
 * Gathers quads that share one DrawState into a batch and sends it to the render device when the
 * state changes, the batch is full, or something has to go out in order. Drawing calls fill the
 * batch, and flush decides where it goes: into an any-order group, into a capture record, or to
 * the device. Scissors, stencil clips and visible areas live in a stack of target states with the
 * screen at the bottom, so each push needs its pop on the same target. Draws can be stored for
 * sending again as a whole frame, a kept subtree or a capture. Released textures wait in a pool
 * bounded by bytes.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The renderer constructed last. Its destructor sets this to null and does not go back to an older
// renderer that is still alive.
Renderer* g_current = nullptr;
// Starts at 1 because a cleared CaptureRecord carries serial 0, which must not match a fresh
// renderer.
unsigned g_nextSerial = 1;

// Opaque quads covering at least 1 / this of the target are drawn without blending.
constexpr float kUnblendedShareOfTarget = 4.0f;
// The side in pixels of what warm-up draws cover; its textures are this wide
// (or one less where a side is no power of two).
constexpr int kWarmSide = 4;

// std::lround's result (halves away from zero) without its library call, which
// a scissor pays four times: in double the float plus a half is exact.
int roundToInt(float v) { return v >= 0 ? int(double(v) + 0.5) : -int(-double(v) + 0.5); }

// The added 127 rounds to the nearest value instead of down: 200 * 128 = 25600 gives 100, and a
// factor of 255 returns the other operand unchanged.
uint8_t mulDiv255(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }

// Rectangles that do not meet give a width or height of 0, not a negative one: spans 0..10 and
// 20..30 give x0 = 20, x1 = 10 and width 0.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

// The smallest v goes to the corners with the largest y, since texture rows count downwards while
// y grows upwards. Each corner is transformed on its own, so turned and skewed quads come out
// right.
Quad Quad::make(const AffineTransform& t, const Rect& rect, const Rect& uv, Color4B color) {
    const float u0 = uv.getMinX(), u1 = uv.getMaxX();
    const float vTop = uv.getMinY(), vBottom = uv.getMaxY();
    Quad q;
    q.bl = {t.apply({rect.getMinX(), rect.getMinY()}), color, {u0, vBottom}};
    q.br = {t.apply({rect.getMaxX(), rect.getMinY()}), color, {u1, vBottom}};
    q.tl = {t.apply({rect.getMinX(), rect.getMaxY()}), color, {u0, vTop}};
    q.tr = {t.apply({rect.getMaxX(), rect.getMaxY()}), color, {u1, vTop}};
    return q;
}

// True only if the two transforms differ in nothing but translation. The comparison is exact, and
// `shift` is left untouched on false. Built at tx 10 and now at tx 14, the shift is 4 in x.
bool isShiftOf(const AffineTransform& built, const AffineTransform& now, Vec2& shift) {
    if (built.a != now.a || built.b != now.b || built.c != now.c || built.d != now.d) return false;
    shift = Vec2(now.tx - built.tx, now.ty - built.ty);
    return true;
}

// Walks the quads as one flat run of four vertices each. Only positions are written, so `out` must
// already hold the colours and texture coordinates.
void shiftQuads(const Quad* built, Quad* out, std::size_t count, Vec2 shift) {
    const Vertex* from = &built[0].bl;
    Vertex* to = &out[0].bl;
    for (std::size_t i = 0; i < count * 4; ++i) {
        to[i].position = Vec2(from[i].position.x + shift.x, from[i].position.y + shift.y);
    }
}

// Like shiftQuads, but for a full affine map. Positions are computed from `built`, not from the
// last result, so rounding does not build up over repeated calls when the two arrays are separate.
void mapQuads(const Quad* built, Quad* out, std::size_t count, const AffineTransform& map) {
    const Vertex* from = &built[0].bl;
    Vertex* to = &out[0].bl;
    for (std::size_t i = 0; i < count * 4; ++i) to[i].position = map.apply(from[i].position);
}

// Scales the colour channels by the opacity and stores the opacity as alpha: red 200 at opacity
// 128 becomes 100. The blend function ALPHA_PREMULTIPLIED expects colours in this form.
Color4B premultiply(const Color3B& c, uint8_t opacity) {
    return Color4B(mulDiv255(c.r, opacity), mulDiv255(c.g, opacity), mulDiv255(c.b, opacity), opacity);
}

Color4B premultiply(const Color4B& s) { return premultiply(Color3B{s.r, s.g, s.b}, s.a); }

Renderer::Renderer()
    : Renderer(std::make_unique<NullRenderDevice>(static_cast<int>(appIdentity().designSize.width),
                                                  static_cast<int>(appIdentity().designSize.height))) {}

Renderer::Renderer(std::unique_ptr<RenderDevice> device) : device_(std::move(device)), serial_(g_nextSerial++) {
    g_current = this;
    // Opens the screen's entry at once, so top() has something to return before the first frame.
    // openFrame sets the depth back to 0 and opens it afresh.
    openTargetState();
}

// Warm-up textures are not in the pool while in use, so they are destroyed separately. The white
// texture is released before the pool is emptied, so that if its release puts a handle there, that
// handle is destroyed too.
Renderer::~Renderer() {
    endWarmUp();
    if (white_) {
        white_->release();
        white_ = nullptr;
    }
    for (const Recycled& entry : recycled_) destroyRecycled(entry);
    if (g_current == this) g_current = nullptr;
}

// Only an exact match of size, format, filter and kind (plain texture or target) will do. The
// entry leaves the pool and its bytes are taken off, so from here on the caller owns the handles.
bool Renderer::takeRecycled(int width, int height, PixelFormat format, bool linear, bool isTarget, Recycled& found) {
    // Newest first: it is the likeliest to be warm in the driver's caches.
    for (auto it = recycled_.rbegin(); it != recycled_.rend(); ++it) {
        if (it->width != width || it->height != height || it->format != format || it->linear != linear ||
            (it->target != 0) != isTarget) {
            continue;
        }
        found = *it;
        recycledBytes_ -= it->bytes;
        // A reverse iterator's base() points one element past the one it names, so the step
        // forward is needed to erase the match itself. For the last of three entries,
        // next(it).base() is index 2.
        recycled_.erase(std::next(it).base());
        return true;
    }
    return false;
}

// Adds first and trims afterwards, so an entry bigger than the whole budget drives out everything
// older and then goes itself.
void Renderer::keepRecycled(const Recycled& entry) {
    recycled_.push_back(entry);
    recycledBytes_ += entry.bytes;
    trimRecycled();
}

// Drops the oldest entries first. With a budget of 100 and entries of 60, 30 and 50 bytes, the 60
// goes and 80 remain. The bytes are read from the front entry before it is erased.
void Renderer::trimRecycled() {
    while (recycledBytes_ > recycleBudget_ && !recycled_.empty()) {
        destroyRecycled(recycled_.front());
        recycledBytes_ -= recycled_.front().bytes;
        recycled_.erase(recycled_.begin());
    }
}

// The target goes before the texture it draws into. The texture's kind is forgotten as well, or a
// later texture given the same handle would find the old one. The byte count is left to the
// caller.
void Renderer::destroyRecycled(const Recycled& entry) {
    if (entry.target != 0) device_->destroyTarget(entry.target);
    device_->destroyTexture(entry.texture);
    textureKinds_.erase(entry.texture);
}

// A smaller budget takes effect at once and does not wait for the next texture to be recycled.
void Renderer::setRecycleBudget(std::size_t bytes) {
    recycleBudget_ = bytes;
    trimRecycled();
}

DeviceTexture Renderer::acquireTexture(int width, int height, PixelFormat format, bool linearFilter,
                                       const uint8_t* pixels) {
    Recycled kept;
    if (!takeRecycled(width, height, format, linearFilter, false, kept)) {
        const DeviceTexture made = device_->createTexture(width, height, format, pixels, linearFilter);
        // The kind stays on record while the texture sits in the pool, so a recycled handle needs
        // no new entry: takeRecycled matched everything the kind is made from.
        textureKinds_[made] = TextureKind::of(width, height, format, linearFilter);
        return made;
    }
    // Without `pixels` a pooled texture keeps the texels of its former use, so the caller must not
    // count on empty contents.
    if (pixels) device_->updateTexture(kept.texture, format, 0, 0, width, height, pixels);
    return kept.texture;
}

// The size, format and filter must be those the texture was acquired with. They are the key under
// which takeRecycled hands it out again, and they set the bytes charged to the budget.
void Renderer::recycleTexture(DeviceTexture texture, int width, int height, PixelFormat format, bool linearFilter) {
    if (texture == 0) return;
    keepRecycled({width, height, format, linearFilter, texture, 0,
                  std::size_t(width) * height * bytesPerPixel(format)});
}

// Targets are always RGBA8 with linear filtering, and recycleTarget files them under the same
// values. A pooled one still shows its old picture until it is cleared.
Renderer::PooledTarget Renderer::acquireTarget(int width, int height) {
    Recycled kept;
    if (takeRecycled(width, height, PixelFormat::RGBA8, true, true, kept)) return {kept.texture, kept.target};
    PooledTarget made;
    made.texture = device_->createTexture(width, height, PixelFormat::RGBA8, nullptr, true);
    textureKinds_[made.texture] = TextureKind::of(width, height, PixelFormat::RGBA8, true);
    made.target = device_->createTarget(made.texture, width, height);
    return made;
}

// Both handles are needed, and a half-made pair is ignored. At eight bytes a pixel, a 256 x 256
// target counts for 524288 bytes.
void Renderer::recycleTarget(const PooledTarget& target, int width, int height) {
    if (target.texture == 0 || target.target == 0) return;
    // Colour and stencil, four bytes a pixel each.
    keepRecycled({width, height, PixelFormat::RGBA8, true, target.texture, target.target,
                  std::size_t(width) * height * 8});
}

Renderer* Renderer::current() { return g_current; }

// Made on first use, so fills without a texture can take the same path as textured quads. The
// retain here is matched by the release in the destructor.
Texture2D* Renderer::getWhiteTexture() {
    if (!white_) {
        Image white;
        white.width = white.height = 1;
        white.rgba = {255, 255, 255, 255};
        white_ = Texture2D::createWithImage(std::move(white), true);
        white_->setLinearFilter(false);
        white_->retain();
    }
    return white_;
}

// The start that beginFrame and repeatKeptFrame share. It leaves the stored draws of the last
// frame alone, because repeatKeptFrame sends them right after this returns.
void Renderer::openFrame(const Size& designSize) {
    // Before the frame's clears, which cover what it draws on the window.
    if (warmUpNext_ < warmUp_.size() && framesShown_ > 0 && !lastFrameDrewTargets_) warmUpNext();
    // Reset after the warm-up draw, so that the target switches it causes are not counted in this
    // frame.
    stats_ = RenderStats{};
    // Glyphs rasterised between frames are counted in the frame that follows them.
    stats_.glyphsRasterised = pendingGlyphs_;
    pendingGlyphs_ = 0;
    inFrame_ = true;
    // Forgetting the last texture makes the first draw of each frame count as a bind.
    lastBoundTexture_ = 0;

    int width = 0, height = 0;
    device_->getDrawableSize(width, height);
    // Everything besides the draws that decides how the frame looks. endFrame keeps a copy, and
    // repeatKeptFrame compares against it.
    frameGeometry_ = FrameGeometry{designSize, width, height, clearColor_, barColor_};
    const float dw = std::max(designSize.width, 1.0f);
    const float dh = std::max(designSize.height, 1.0f);
    // The smaller ratio lets the whole design area fit, with bars on the other axis. A 960 x 640
    // design on a 1920 x 1080 drawable gets scale 1.6875, so a viewport of 1620 x 1080 starting at
    // x = 150.
    frameScale_ = std::min(float(width) / dw, float(height) / dh);
    const int vw = roundToInt(dw * frameScale_);
    const int vh = roundToInt(dh * frameScale_);
    frameViewport_ = PixelRect{(width - vw) / 2, (height - vh) / 2, vw, vh};

    targetDepth_ = 0;
    TargetState& screen = openTargetState();
    screen.viewport = frameViewport_;
    screen.designArea = Rect(0, 0, dw, dh);
    screen.visibleAreas.push_back(screen.designArea);

    bindTarget(0);
    const PixelRect whole{0, 0, width, height};
    // The bar colour is cleared over the whole drawable first, and then the clear colour inside
    // the viewport only. The other way round, the bars would cover the picture area.
    device_->setViewport(whole, Rect(0, 0, float(width), float(height)));
    device_->clear(barColor_, true, true, nullptr);
    applyViewport(top());
    device_->clear(clearColor_, true, false, &frameViewport_);
}

// Starts a frame that is drawn anew. The stored draws are dropped, and nothing can be repeated
// until endFrame has completed a frame that opened no render target. The vertex storage itself is
// reused from the start.
void Renderer::beginFrame(const Size& designSize) {
    anyOrderUsed_ = 0;
    anyOrderLevel_ = 0;
    frameVertexCount_ = 0;
    batchFirstVertex_ = 0;
    frameDraws_.clear();
    frameWaves_.clear();
    frameKeepable_ = true;
    keptValid_ = false;
    openFrame(designSize);
}

// Sends the last frame's draws again without the caller walking its nodes. On false nothing was
// drawn and the caller must use beginFrame. A waiting capture, another size or a changed clear or
// bar colour forces a fresh frame. On true the frame is already ended and presented.
bool Renderer::repeatKeptFrame(const Size& designSize) {
    if (!keptValid_ || capture_) return false;
    int width = 0, height = 0;
    device_->getDrawableSize(width, height);
    if (!(keptGeometry_ == FrameGeometry{designSize, width, height, clearColor_, barColor_})) return false;
    openFrame(designSize);
    for (const KeptDraw& draw : frameDraws_) {
        // A draw without a pointer of its own lies in frameVertices_ and is found by offset, since
        // that storage may have moved while it grew. The others point into a KeptDraws, which must
        // still hold the same vertices.
        const Vertex* vertices = (draw.vertices ? draw.vertices : frameVertices_.data()) + draw.firstVertex;
        if (draw.wave != CaptureRecord::kNoWave) {
            const KeptWave& kept = frameWaves_[draw.wave];
            // The wave is read from the mesh now, not as it was in the stored frame, so a moving
            // grid goes on moving in repeated frames.
            sendGridWave(draw.state, *kept.mesh, kept.placement, kept.mesh->getWave());
        } else {
            device_->drawQuads(draw.state, vertices, draw.vertexCount / 4);
        }
    }
    // The resent draws bypass countDraw, so the stored statistics stand in for them. The glyph
    // count is this frame's own, or glyphs of the stored frame would be added to the totals again.
    const unsigned glyphs = stats_.glyphsRasterised;
    stats_ = keptStats_;
    stats_.glyphsRasterised = glyphs;
    endFrame();
    return true;
}

// Closes render targets left open, so that the capture and present below happen with the screen
// bound.
void Renderer::endFrame() {
    flush();
    while (targetDepth_ > 1) popTarget();
    if (capture_) {
        // Moved out and emptied before the call, so the callback can ask for the next frame's
        // capture without its request being wiped. The picture is read before present, as a
        // window's buffer need not keep its contents afterwards.
        auto onFrame = std::move(capture_);
        capture_ = nullptr;
        onFrame(readFramebuffer());
    }
    device_->present();
    inFrame_ = false;
    ++framesShown_;
    // openTarget is what clears frameKeepable_, so this tells whether the frame drew into a
    // target. openFrame holds warm-up back after such a frame.
    lastFrameDrewTargets_ = !frameKeepable_;
    if (frameKeepable_) {
        keptValid_ = true;
        keptGeometry_ = frameGeometry_;
        keptStats_ = stats_;
    }
    totals_.drawCalls += stats_.drawCalls;
    totals_.textureBinds += stats_.textureBinds;
    totals_.framebufferSwitches += stats_.framebufferSwitches;
    totals_.glyphsRasterised += stats_.glyphsRasterised;
    totals_.quads += stats_.quads;
    totals_.unblendedQuads += stats_.unblendedQuads;
}

// Rasterising may happen outside a frame, where stats_ would be reset by the next openFrame. Such
// counts wait in pendingGlyphs_.
void Renderer::countGlyphsRasterised(unsigned count) {
    if (inFrame_) {
        stats_.glyphsRasterised += count;
    } else {
        pendingGlyphs_ += count;
    }
}

void Renderer::captureNextFrame(std::function<void(Image)> onFrame) { capture_ = std::move(onFrame); }

// Reads the window's picture even while a render target is bound, then binds that target again. It
// calls the device directly, so boundTarget_ stays true and the switches are not counted. If there
// is nothing to read or the read fails, the returned image is empty.
Image Renderer::readFramebuffer() {
    flush();
    const DeviceTarget previous = boundTarget_;
    if (previous != 0) device_->bindTarget(0);
    int width = 0, height = 0;
    device_->getDrawableSize(width, height);
    Image image;
    const std::size_t row = std::size_t(std::max(width, 0)) * 4, rows = std::size_t(std::max(height, 0));
    // Read into memory nothing fills first (a new[] without (), which the web
    // build's standard library also has), then turned over row by row into the picture.
    const std::unique_ptr<uint8_t[]> read(new uint8_t[row * rows]);
    if (row * rows > 0 && device_->readPixels(PixelRect{0, 0, width, height}, read.get())) {
        image.rgba.reserve(row * rows);
        // The device delivers the bottom row first, while the picture starts at the top: of three
        // rows, 2, 1 and 0 are copied in that order.
        for (std::size_t y = rows; y-- > 0;) image.rgba.insert(image.rgba.end(), read.get() + row * y, read.get() + row * (y + 1));
        image.width = width;
        image.height = height;
    }
    if (previous != 0) device_->bindTarget(previous);
    return image;
}

DrawState Renderer::currentState(Texture2D& texture, const BlendFunc& blend) {
    DrawState state;
    state.texture = texture.prepare(*this);
    state.textureFormat = texture.deviceSide().getFormat();
    state.blend = blend;
    applyClip(state);
    return state;
}

// Sets scissor and stencil afresh, whatever `state` held before. The top of each stack is enough:
// pushScissor has already cut a scissor to its parents, and a clip's base already counts the clips
// around it.
void Renderer::applyClip(DrawState& state) const {
    const TargetState& t = top();
    state.scissorEnabled = false;
    state.scissor = PixelRect{};
    state.stencil = StencilState{};
    if (!t.scissors.empty()) {
        state.scissorEnabled = true;
        state.scissor = t.scissors.back();
    }
    if (!t.clips.empty()) {
        const StencilClip& clip = t.clips.back();
        switch (clip.phase) {
        case StencilClip::Phase::Mask:
            // The mask's draws raise the stencil from `base` to `base + 1` where they pass the
            // alpha threshold.
            state.stencil = StencilState{StencilOp::WriteIncrement, clip.base, clip.threshold};
            break;
        case StencilClip::Phase::Content:
            // Content shows where the mask raised the value, and inverted content where it did
            // not. An outer clip with base 0 tests for 1. A clip nested in it has base 1 and tests
            // for 2, or for 1 when inverted.
            state.stencil = StencilState{StencilOp::TestEqual, uint8_t(clip.inverted ? clip.base : clip.base + 1), 1.0f};
            break;
        case StencilClip::Phase::Erase:
            // Drawing the mask again with the same threshold lowers the same pixels from `base +
            // 1` back to `base`, so the next clip at this level finds the stencil as this one did.
            state.stencil = StencilState{StencilOp::WriteDecrement, uint8_t(clip.base + 1), clip.threshold};
            break;
        }
    }
}

// Checks size and vertex colours only; the callers have already checked the blend function and the
// texture. On a 960 x 640 target the quad needs an area of at least 153600, which is 480 x 320.
bool Renderer::drawsUnblended(const Quad& q, float area) const {
    // Opaque texels under an opaque colour cover what is below exactly as
    // blending would; only large quads are worth the batch they break.
    const Rect& target = top().designArea;
    if (area * kUnblendedShareOfTarget < target.size.width * target.size.height) return false;
    return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
}

namespace {

// All four corners are compared because a transform may have turned or mirrored the quad. For a
// turned quad the box is larger than the quad, and so is the area drawQuadRuns passes on from it.
Rect boundsOf(const Quad& q) {
    const float x0 = std::min({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x});
    const float x1 = std::max({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x});
    const float y0 = std::min({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y});
    const float y1 = std::max({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y});
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Whether any of `r` can show in `visible` (touching counts).
bool overlaps(const Rect& r, const Rect& visible) {
    return !(r.getMaxX() < visible.getMinX() || r.getMinX() > visible.getMaxX() || r.getMaxY() < visible.getMinY() ||
             r.getMinY() > visible.getMaxY());
}

bool inside(const Rect& r, const Rect& visible) {
    return r.getMinX() >= visible.getMinX() && r.getMaxX() <= visible.getMaxX() && r.getMinY() >= visible.getMinY() &&
           r.getMaxY() <= visible.getMaxY();
}

}  // namespace

// Without bounds from the caller, each quad is tested against the visible area on its own.
void Renderer::drawQuads(Texture2D* texture, const Quad* quads, std::size_t count, const BlendFunc& blend) {
    if (count == 0) return;
    if (!texture) texture = getWhiteTexture();
    drawQuadRuns(*texture, quads, count, blend, false);
}

// `bounds` must enclose all the quads, in the coordinates of the target's design area. If it is
// too small, quads that should show are dropped here without being looked at.
void Renderer::drawQuads(Texture2D* texture, const Quad* quads, std::size_t count, const BlendFunc& blend,
                         const Rect& bounds) {
    if (count == 0 || !overlaps(bounds, top().visibleAreas.back())) return;
    if (!texture) texture = getWhiteTexture();
    const bool mayGoUnblended = blend == BlendFunc::ALPHA_PREMULTIPLIED && texture->isOpaque();
    // One quad (a sprite's): it shows, and `bounds` is its own.
    if (count == 1) {
        const bool unblended = mayGoUnblended && drawsUnblended(quads[0], bounds.size.width * bounds.size.height);
        appendQuads(*texture, unblended ? BlendFunc::DISABLE : blend, quads, 1, unblended);
        return;
    }
    // If everything shows and nothing may go unblended, the quads are appended in one piece with
    // no test per quad.
    const bool wholly = inside(bounds, top().visibleAreas.back());
    if (wholly && !mayGoUnblended) {
        appendQuads(*texture, blend, quads, count, false);
        return;
    }
    drawQuadRuns(*texture, quads, count, blend, wholly);
}

// Cuts the array into stretches that can be appended in one call while keeping the quads' order.
// Of five quads with the third out of view, 0 and 1 are appended together, then 3 and 4.
void Renderer::drawQuadRuns(Texture2D& texture, const Quad* quads, std::size_t count, const BlendFunc& blend,
                            bool allShow) {
    // Quad by quad: some may lie out of view, large opaque ones go unblended;
    // runs of alike quads are appended together.
    const Rect& visible = top().visibleAreas.back();
    const bool mayGoUnblended = blend == BlendFunc::ALPHA_PREMULTIPLIED && texture.isOpaque();
    std::size_t runStart = 0, runLength = 0;
    bool runUnblended = false;
    for (std::size_t k = 0; k < count; ++k) {
        bool shows = true, unblended = false;
        // The box is computed only when an answer depends on it: to cull, or to measure the area
        // for unblended drawing.
        if (!allShow || mayGoUnblended) {
            const Rect r = boundsOf(quads[k]);
            shows = allShow || overlaps(r, visible);
            unblended = shows && mayGoUnblended && drawsUnblended(quads[k], r.size.width * r.size.height);
        }
        // The run must be closed before this quad is looked at further: a hidden quad leaves a gap
        // in the array, and a change of blending needs another draw state.
        if (runLength > 0 && (!shows || unblended != runUnblended)) {
            appendQuads(texture, runUnblended ? BlendFunc::DISABLE : blend, quads + runStart, runLength, runUnblended);
            runLength = 0;
        }
        if (!shows) continue;
        if (runLength == 0) {
            runStart = k;
            runUnblended = unblended;
        }
        ++runLength;
    }
    if (runLength > 0) {
        appendQuads(texture, runUnblended ? BlendFunc::DISABLE : blend, quads + runStart, runLength, runUnblended);
    }
}

// Quads are counted when they are submitted, not when they reach the device. Those recorded in a
// capture therefore count even if endCapture finds nothing to redraw.
void Renderer::appendQuads(Texture2D& texture, const BlendFunc& blend, const Quad* quads, std::size_t count,
                           bool unblended) {
    const DrawState state = currentState(texture, blend);
    stats_.quads += unsigned(count);
    if (unblended) stats_.unblendedQuads += unsigned(count);
    appendToBatch(state, &texture.deviceSide(), quads, count);
}

void Renderer::appendToBatch(const DrawState& state, Texture2D* texture, const Quad* quads, std::size_t count) {
    if (!(state == batchState_)) {
        // The old batch has to leave before batchState_ changes, since flush sends it with that
        // state.
        flush();
        batchState_ = state;
    }
    batchTexture_ = texture;
    while (count > 0) {
        // A large array is spread over several draws. With room for 3 of 10 quads, 3 go in, the
        // full batch is flushed, and the other 7 start the next one.
        const std::size_t room = kMaxQuadsPerDraw - batchVertexCount() / 4;
        if (room == 0) {
            flush();
            continue;
        }
        const std::size_t now = std::min(count, room);
        std::memcpy(static_cast<void*>(addVertices(now * 4)), quads, now * sizeof(Quad));
        quads += now;
        count -= now;
    }
}

// A grid wave is always a draw of its own. While a capture records, it is only noted. Otherwise it
// is sent at once and also stored for the kept subtree and the kept frame, where those apply.
void Renderer::drawGridWave(Texture2D* texture, GridMesh& mesh, const GridPlacement& placement,
                            const BlendFunc& blend) {
    if (!texture) texture = getWhiteTexture();
    // Nothing joins it: what is pending goes out first.
    flushInOrder();
    const DrawState state = currentState(*texture, blend);
    mesh.setDrawnIntoTarget(targetDepth_ > 1);
    if (CaptureRecord* record = top().recording) {
        const Texture2D& sampled = texture->deviceSide();
        CaptureRecord::Command command{state, &sampled, sampled.getRevision()};
        // The wave's values at this moment go into the record, so that drawsTheSameAs sees a moved
        // wave as a change and the capture is drawn again.
        command.wave = record->waves.size();
        record->commands.push_back(command);
        record->waves.push_back({&mesh, placement, mesh.getWave()});
        return;
    }
    sendGridWave(state, mesh, placement, mesh.getWave());
    countDraw(state);
    // Only draws on the screen itself belong to a kept subtree; at a greater depth they go into a
    // render target.
    if (keeping_ && targetDepth_ == 1) keepGridWave(state, texture, mesh, placement);
    keepGridWaveInFrame(state, mesh, placement);
}

// Stores the mesh and its placement but not the wave values, which repeatKeptFrame reads anew.
void Renderer::keepGridWaveInFrame(const DrawState& state, const GridMesh& mesh, const GridPlacement& placement) {
    if (!frameKeepable_) return;
    KeptDraw kept{state};
    kept.wave = frameWaves_.size();
    frameDraws_.push_back(kept);
    frameWaves_.push_back({&mesh, placement});
}

void Renderer::sendGridWave(const DrawState& state, const GridMesh& mesh, const GridPlacement& placement,
                            const GridWave& wave) {
    note(state, true);
    device_->drawGridWave(state, mesh.getVertices().data(), mesh.getVertices().size(), mesh.getIndices().data(),
                          mesh.getIndices().size(), placement, wave);
}

// Takes a colour that is not premultiplied and converts it here. A fully clear colour returns
// early, as it would change nothing.
void Renderer::fillRect(const AffineTransform& transform, const Rect& rect, const Color4B& color) {
    if (color.a == 0) return;
    drawQuad(getWhiteTexture(), Quad::make(transform, rect, Rect(0, 0, 1, 1), premultiply(color)));
}

// Empties the pending batch. In an any-order run this only moves it to its group, so a caller that
// needs the draws on the device has to use flushInOrder. In a capture it is copied to the record,
// and otherwise it is drawn.
void Renderer::flush() {
    if (batchEmpty()) return;
    if (inAnyOrder()) {
        stashAnyOrder();
        return;
    }
    const std::size_t vertexCount = batchVertexCount();
    const Vertex* vertices = frameVertices_.data() + batchFirstVertex_;
    if (CaptureRecord* record = top().recording) {
        // Four vertices make a quad of six indices, so 8 vertices give 12. The indices count from
        // the command's own first vertex, which is where endCapture points the device.
        const std::size_t recordedIndices = vertexCount / 4 * 6;
        // The texture's revision is recorded too, so that new texels under the same handle make
        // the capture differ from the last one.
        record->commands.push_back({batchState_, batchTexture_, batchTexture_ ? batchTexture_->getRevision() : 0,
                                    record->vertices.size(), vertexCount, record->indices.size(), recordedIndices});
        record->vertices.insert(record->vertices.end(), vertices, vertices + vertexCount);
        record->indices.insert(record->indices.end(), quadIndices(), quadIndices() + recordedIndices);
        dropBatch();
        return;
    }
    note(batchState_);
    device_->drawQuads(batchState_, vertices, vertexCount / 4);
    countDraw(batchState_);
    if (keeping_ && targetDepth_ == 1) keepDraw(batchState_, batchTexture_, vertices, vertexCount);
    // When the frame cannot be repeated, the batch's room is used again. Otherwise its vertices
    // stay in place and the next batch starts behind them.
    if (!frameKeepable_) {
        dropBatch();
        return;
    }
    // Stores an offset and not a pointer, because growVertices may move the storage later in the
    // frame.
    frameDraws_.push_back({batchState_, batchFirstVertex_, vertexCount});
    batchFirstVertex_ = frameVertexCount_;
}

// At least doubles, so a frame that grows bit by bit reallocates rarely: 4096 vertices with 4090
// in use and 10 more wanted become 8192. Pointers into frameVertices_ are invalid afterwards.
void Renderer::growVertices(std::size_t count) {
    frameVertices_.resize(std::max({frameVertices_.size() * 2, frameVertexCount_ + count, std::size_t(4096)}));
}

void Renderer::dropBatch() { frameVertexCount_ = batchFirstVertex_; }

void Renderer::keepStencilOrder() {
    // The stencil's contents depend on the order of what draws into it.
    if (!inAnyOrder()) return;
    // The pending batch is stashed first, so that it goes out with the groups ahead of the stencil
    // change.
    flush();
    sendAnyOrder();
}

// Puts everything pending on its way, even inside an any-order run, for a draw that must come
// after it. The first flush stashes the batch. With the level at 0 the groups are then sent, and
// the last flush sends the group that sendAnyOrder leaves open.
void Renderer::flushInOrder() {
    if (!inAnyOrder()) {
        flush();
        return;
    }
    flush();
    // The groups go out, the last of them too, and the run goes on after.
    const unsigned level = std::exchange(anyOrderLevel_, 0u);
    sendAnyOrder();
    flush();
    anyOrderLevel_ = level;
}

// Until the matching endAnyOrder, draws may be regrouped by state. The caller promises that their
// order among each other does not show. Runs nest, and only the outermost pair has an effect.
void Renderer::beginAnyOrder() {
    if (anyOrderLevel_++ > 0) return;
    // The pending batch becomes the first group: what joins it still draws after what it holds.
    anyOrderDepth_ = targetDepth_;
    anyOrderClips_ = top().clips.size();
}

void Renderer::endAnyOrder() {
    if (anyOrderLevel_ == 0) {
        log("renderer: endAnyOrder without beginAnyOrder");
        return;
    }
    if (anyOrderLevel_ > 1) {
        --anyOrderLevel_;
        return;
    }
    // Flushed while the run is still on, so the last batch joins its group. Setting the level to 0
    // first would send it ahead of the groups stashed before it.
    flush();
    anyOrderLevel_ = 0;
    sendAnyOrder();
}

// Adds the pending batch to a group with the same state. Batches in states A, B, A become two
// draws instead of three. Without a break the loop settles on the latest group that fits, which
// matters once a full group has made a second one with the same state necessary.
void Renderer::stashAnyOrder() {
    AnyOrderGroup* group = nullptr;
    for (std::size_t g = 0; g < anyOrderUsed_; ++g) {
        AnyOrderGroup& candidate = anyOrder_[g];
        if (candidate.state == batchState_ && candidate.vertexCount + batchVertexCount() <= 4 * kMaxQuadsPerDraw) {
            group = &candidate;
        }
    }
    if (!group) {
        // Entries past anyOrderUsed_ are left over from earlier runs and are reused together with
        // their vertex storage.
        if (anyOrderUsed_ == anyOrder_.size()) anyOrder_.emplace_back();
        group = &anyOrder_[anyOrderUsed_++];
        group->state = batchState_;
        group->texture = batchTexture_;
        group->vertexCount = 0;
    }
    const std::size_t count = batchVertexCount();
    if (group->vertexCount + count > group->vertices.size()) {
        group->vertices.resize(std::max(group->vertices.size() * 2, group->vertexCount + count));
    }
    std::memcpy(static_cast<void*>(group->vertices.data() + group->vertexCount), frameVertices_.data() + batchFirstVertex_,
                count * sizeof(Vertex));
    group->vertexCount += count;
    dropBatch();
}

// Sends the groups in the order they were first used. The level is 0 meanwhile, or flush would
// stash each group again instead of sending it.
void Renderer::sendAnyOrder() {
    // The groups go out as batches of their own, but the last stays open for what follows.
    const unsigned level = std::exchange(anyOrderLevel_, 0u);
    for (std::size_t g = 0; g < anyOrderUsed_; ++g) {
        AnyOrderGroup& group = anyOrder_[g];
        flush();
        batchState_ = group.state;
        batchTexture_ = group.texture;
        std::memcpy(static_cast<void*>(addVertices(group.vertexCount)), group.vertices.data(),
                    group.vertexCount * sizeof(Vertex));
    }
    anyOrderUsed_ = 0;
    anyOrderLevel_ = level;
}

// A bind is counted only when the texture differs from that of the draw before: textures A, A, B,
// A make four draws and three binds.
void Renderer::countDraw(const DrawState& state) {
    ++stats_.drawCalls;
    if (state.texture != lastBoundTexture_) {
        ++stats_.textureBinds;
        lastBoundTexture_ = state.texture;
    }
}

namespace {
// What can show while a subtree is kept: everything, so no part of it is culled.
const Rect kEverywhere(-1e9f, -1e9f, 2e9f, 2e9f);
// Kept draws of at most this many quads are copied to join the batch around them; larger ones go as they are.
constexpr std::size_t kMostJoinedQuads = 16;

}  // namespace

// Starts recording the draws of a subtree so that drawKept can send them later. What is pending is
// flushed first, as it belongs to the nodes before. A transform without an inverse makes the
// result unusable, since no later movement could be worked out from it.
void Renderer::beginKeeping(KeptDraws& into, const AffineTransform& nodeToScreen) {
    flush();
    into.draws.clear();
    into.vertices.clear();
    into.waves.clear();
    into.kept = nodeToScreen;
    into.fromKept = nodeToScreen.inverse();
    into.scissorInside = into.stencilInside = false;
    // The clip in force from outside. Draws that differ from it later were clipped inside the
    // subtree, which limits how drawKept may use them.
    applyClip(into.clipAround);
    into.frameViewport = frameViewport_;
    into.rendererSerial = serial_;
    into.quads = 0;
    into.nodes = 0;
    into.unusable = !nodeToScreen.isInvertible();
    keeping_ = &into;
    // Parts now off screen are recorded as well, because they may come into view when the subtree
    // is moved.
    top().visibleAreas.push_back(kEverywhere);
}

void Renderer::endKeeping() {
    if (!keeping_) {
        log("renderer: endKeeping without beginKeeping");
        return;
    }
    // The last batch reaches the record only through this flush, so it has to run while keeping_
    // is still set.
    flush();
    top().visibleAreas.pop_back();
    // Sending a draw again costs about what walking a node does.
    if (keeping_->draws.size() > keeping_->nodes) {
        keeping_->unusable = true;
        keeping_->draws.clear();
        // Assigning an empty vector gives up the contents at once; a record of, say, 5 draws from
        // 3 nodes is not worth its memory.
        keeping_->vertices = {};
    }
    keeping_ = nullptr;
}

// Notes whether the subtree sets a scissor or stencil of its own. Scissors are pixel rectangles
// that do not follow a transform, so drawKept must know of them.
void Renderer::noteClipOfKeptDraw(const DrawState& state) {
    KeptDraws& kept = *keeping_;
    if (!(state.scissorEnabled == kept.clipAround.scissorEnabled && state.scissor == kept.clipAround.scissor)) {
        kept.scissorInside = true;
    }
    if (!(state.stencil == kept.clipAround.stencil)) kept.stencilInside = true;
}

void Renderer::keepGridWave(const DrawState& state, Texture2D* texture, GridMesh& mesh, const GridPlacement& placement) {
    noteClipOfKeptDraw(state);
    KeptDraws& kept = *keeping_;
    KeptDraws::Draw draw{state, texture};
    draw.wave = kept.waves.size();
    kept.draws.push_back(draw);
    kept.waves.push_back({&mesh, placement});
}

void Renderer::keepDraw(const DrawState& state, Texture2D* texture, const Vertex* vertices, std::size_t vertexCount) {
    noteClipOfKeptDraw(state);
    KeptDraws& kept = *keeping_;
    // The draw is stored before its vertices are appended, so the size at this moment is the index
    // of its first vertex. The vertices are copied because the batch's storage is soon used again.
    kept.draws.push_back({state, texture, kept.vertices.size(), vertexCount});
    kept.vertices.insert(kept.vertices.end(), vertices, vertices + vertexCount);
    kept.quads += vertexCount / 4;
}

// Sends a recorded subtree again, moved if need be. All reasons to refuse are checked before the
// first draw, so on false nothing was sent and the caller can walk the nodes instead.
bool Renderer::drawKept(const KeptDraws& kept, const AffineTransform& nodeToScreen) {
    if (kept.unusable || kept.rendererSerial != serial_ || !(kept.frameViewport == frameViewport_)) return false;
    // Hidden nodes, say: nothing to send.
    if (kept.draws.empty()) return true;
    const bool unmoved = nodeToScreen == kept.kept;
    // A grid's picture was captured at the resolution it was shown at: scaled or turned, it is captured anew.
    Vec2 shift;
    if (!kept.waves.empty() && !isShiftOf(kept.kept, nodeToScreen, shift)) return false;
    DrawState around;
    applyClip(around);
    // An inner scissor was already cut to the one around it, in pixels. It holds only if neither
    // the subtree nor the outer scissor has changed.
    if (kept.scissorInside && (!unmoved || !(around.scissorEnabled == kept.clipAround.scissorEnabled &&
                                             around.scissor == kept.clipAround.scissor))) {
        return false;
    }
    // Inner clips count up from the stencil value around them, so that value must be the same.
    // Movement does no harm here, as the masks move along with the content.
    if (kept.stencilInside && !(around.stencil == kept.clipAround.stencil)) return false;
    // Undoes the old placement and applies the new one, which maps old screen positions to new
    // ones. Kept at x = 10 and now at x = 14, it is a shift by 4.
    const AffineTransform move = unmoved ? AffineTransform::identity() : nodeToScreen.concat(kept.fromKept);
    // Under the clip they were kept in, and unmoved, the draws go out in the state they were kept in.
    const bool clipAsKept = around.scissorEnabled == kept.clipAround.scissorEnabled &&
                            around.scissor == kept.clipAround.scissor && around.stencil == kept.clipAround.stencil;
    std::optional<DrawState> moved;
    for (std::size_t k = 0; k < kept.draws.size(); ++k) {
        const KeptDraws::Draw& draw = kept.draws[k];
        // Asked for on each use, since the texture's device handle may differ from the one
        // recorded.
        const DeviceTexture handle = draw.texture->prepare(*this);
        const DrawState* state = &draw.state;
        // The state is copied only if something in it has to change. A subtree without clips of
        // its own takes over the clip now in force around it.
        if (!(unmoved && clipAsKept && handle == draw.state.texture)) {
            moved = draw.state;
            moved->texture = handle;
            if (!kept.scissorInside) {
                moved->scissorEnabled = around.scissorEnabled;
                moved->scissor = around.scissor;
            }
            if (!kept.stencilInside) moved->stencil = around.stencil;
            // The movement goes into the draw state, so the stored vertices are neither touched
            // nor copied.
            if (!unmoved) moved->transform = move.concat(moved->transform);
            state = &*moved;
        }
        if (draw.wave != CaptureRecord::kNoWave) {
            const KeptDraws::Wave& wave = kept.waves[draw.wave];
            flush();
            sendGridWave(*state, *wave.mesh, wave.placement, wave.mesh->getWave());
            countDraw(*state);
            if (keeping_) keepGridWave(*state, draw.texture, *wave.mesh, wave.placement);
            keepGridWaveInFrame(*state, *wave.mesh, wave.placement);
            continue;
        }
        const Vertex* vertices = kept.vertices.data() + draw.firstVertex;
        // Unmoved, a small first or last one joins the draws around it as a walk's would.
        if (unmoved && draw.vertexCount <= 4 * kMostJoinedQuads && (k == 0 || k + 1 == kept.draws.size())) {
            appendToBatch(*state, draw.texture, reinterpret_cast<const Quad*>(vertices), draw.vertexCount / 4);
            continue;
        }
        // Whatever an earlier small draw left in the batch must reach the device before this one.
        flush();
        note(*state);
        device_->drawQuads(*state, vertices, draw.vertexCount / 4);
        countDraw(*state);
        if (keeping_) keepDraw(*state, draw.texture, vertices, draw.vertexCount);
        // Points into `kept` itself without a copy, so its vertices have to stay as they are for
        // as long as this frame may be repeated.
        if (frameKeepable_) frameDraws_.push_back({*state, draw.firstVertex, draw.vertexCount, kept.vertices.data()});
    }
    // None of the paths above counts quads, not even the joined ones that bypass appendQuads, so
    // the recorded total is added once.
    stats_.quads += unsigned(kept.quads);
    return true;
}

// Edges are rounded, not sizes, so neighbours meet without a gap. At scale 1.5 the rects 0..1 and
// 1..2 have edges at 0, 2 and 3 and are 2 and 1 pixels wide. The lower limit on the area's size
// prevents a division by zero.
PixelRect Renderer::toTargetPixels(const TargetState& state, const Rect& world) const {
    const Rect& area = state.designArea;
    const float sx = float(state.viewport.width) / std::max(area.size.width, 1e-6f);
    const float sy = float(state.viewport.height) / std::max(area.size.height, 1e-6f);
    const int x0 = state.viewport.x + roundToInt((world.getMinX() - area.getMinX()) * sx);
    const int y0 = state.viewport.y + roundToInt((world.getMinY() - area.getMinY()) * sy);
    const int x1 = state.viewport.x + roundToInt((world.getMaxX() - area.getMinX()) * sx);
    const int y1 = state.viewport.y + roundToInt((world.getMaxY() - area.getMinY()) * sy);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Pushes on two stacks: pixels for the device, and the same area in design coordinates for
// culling. popScissor takes both off again, so visible areas pushed in between must be popped
// first.
void Renderer::pushScissor(const AffineTransform& transform, const Rect& rect) {
    TargetState& t = top();
    const Rect world = transform.applyToRect(rect);
    PixelRect pixels = toTargetPixels(t, world);
    if (!t.scissors.empty()) pixels = intersect(pixels, t.scissors.back());
    t.scissors.push_back(pixels);
    pushVisibleArea(world);
}

void Renderer::popScissor() {
    TargetState& t = top();
    if (t.scissors.empty()) {
        log("renderer: popScissor without pushScissor");
        return;
    }
    t.scissors.pop_back();
    t.visibleAreas.pop_back();
}

// Narrows what is culled without clipping anything on the device. An area outside the current one
// becomes empty, never negative in size.
void Renderer::pushVisibleArea(const Rect& area) {
    TargetState& t = top();
    const Rect& outer = t.visibleAreas.back();
    const float x0 = std::max(area.getMinX(), outer.getMinX()), y0 = std::max(area.getMinY(), outer.getMinY());
    const float x1 = std::min(area.getMaxX(), outer.getMaxX()), y1 = std::min(area.getMaxY(), outer.getMaxY());
    t.visibleAreas.push_back(Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)));
}

// The target and each open scissor own one entry, which this must not take. With one scissor open,
// two entries are the least that may remain.
void Renderer::popVisibleArea() {
    TargetState& t = top();
    // The target's own area stays.
    if (t.visibleAreas.size() <= 1 + t.scissors.size()) {
        log("renderer: popVisibleArea without pushVisibleArea");
        return;
    }
    t.visibleAreas.pop_back();
}

// An empty visible area shows nothing, even though an area touching it would pass the edge
// comparisons. Otherwise touching counts as visible.
bool Renderer::isVisible(const Rect& area) const {
    const Rect& visible = top().visibleAreas.back();
    return visible.size.width > 0 && visible.size.height > 0 && area.getMaxX() >= visible.getMinX() &&
           area.getMinX() <= visible.getMaxX() && area.getMaxY() >= visible.getMinY() &&
           area.getMinY() <= visible.getMaxY();
}

// First step of a clip: draw the mask after this, the content after beginStencilContent, the mask
// again after endStencilContent, then call endStencilMask.
void Renderer::beginStencilMask(float alphaThreshold) {
    keepStencilOrder();
    TargetState& t = top();
    StencilClip clip;
    if (!t.clips.empty()) {
        const StencilClip& parent = t.clips.back();
        // The value the stencil has where the parent's content shows: base + 1, or the unraised
        // base if the parent is inverted. Nested plain clips thus get bases 0, 1 and 2.
        clip.base = uint8_t(parent.inverted ? parent.base : parent.base + 1);
    }
    if (clip.base >= 255) {
        log("renderer: stencil clips nested too deeply");
    }
    clip.threshold = alphaThreshold;
    clip.phase = StencilClip::Phase::Mask;
    t.clips.push_back(clip);
}

void Renderer::beginStencilContent(bool inverted) {
    keepStencilOrder();
    TargetState& t = top();
    if (t.clips.empty()) return;
    t.clips.back().inverted = inverted;
    t.clips.back().phase = StencilClip::Phase::Content;
}

// From here on draws lower the stencil again, so the caller has to repeat exactly what it drew as
// the mask.
void Renderer::endStencilContent() {
    keepStencilOrder();
    TargetState& t = top();
    if (t.clips.empty()) return;
    t.clips.back().phase = StencilClip::Phase::Erase;
}

void Renderer::endStencilMask() {
    keepStencilOrder();
    TargetState& t = top();
    if (t.clips.empty()) {
        log("renderer: endStencilMask without beginStencilMask");
        return;
    }
    flush();
    t.clips.pop_back();
}

// Binding the bound target again costs nothing and is not counted as a switch.
void Renderer::bindTarget(DeviceTarget target) {
    if (target == boundTarget_) return;
    device_->bindTarget(target);
    boundTarget_ = target;
    ++stats_.framebufferSwitches;
}

// The viewport and design area may be left from an earlier use and the visible areas are empty, so
// the caller has to set all three before drawing.
Renderer::TargetState& Renderer::openTargetState() {
    // The states and their stacks are kept from frame to frame, so nesting
    // targets and scissors allocates nothing once the deepest frame was seen.
    if (targetDepth_ == targetStates_.size()) targetStates_.emplace_back();
    TargetState& state = targetStates_[targetDepth_++];
    state.target = 0;
    state.recording = state.last = nullptr;
    state.captured = nullptr;
    state.scissors.clear();
    state.visibleAreas.clear();
    state.clips.clear();
    return state;
}

void Renderer::applyViewport(const TargetState& state) { device_->setViewport(state.viewport, state.designArea); }

Renderer::TargetState& Renderer::openTarget(RenderTexture& target) {
    // The pending batch belongs to the target below and must leave before a new state is on top.
    flush();
    // A render target's texels are drawn again each frame: a subtree that uses one is not kept.
    if (keeping_) keeping_->unusable = true;
    // What a target shows may change with no node changing (its texels are drawn each frame).
    frameKeepable_ = false;
    frameDraws_.clear();
    frameWaves_.clear();
    // The target is prepared but not bound: pushTarget binds it at once, while a capture waits
    // until endCapture knows whether anything has to be drawn.
    const DeviceTarget device = target.prepareTarget(*this);
    TargetState& state = openTargetState();
    state.target = device;
    state.viewport = PixelRect{0, 0, target.getPixelsWide(), target.getPixelsHigh()};
    state.designArea = target.getDesignArea();
    state.visibleAreas.push_back(state.designArea);
    return state;
}

void Renderer::pushTarget(RenderTexture& target, bool clear, const Color4F& clearColor) {
    TargetState& state = openTarget(target);
    bindTarget(state.target);
    applyViewport(state);
    // With `clear` false the old picture stays, but the stencil is cleared in either case, because
    // the clips of a new target state count from 0.
    device_->clear(clearColor, clear, true, nullptr);
    target.getTexture()->markChanged();
}

void CaptureRecord::clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
    waves.clear();
    target = nullptr;
    targetRevision = rendererSerial = 0;
}

// The cheap comparisons come first and the vertices last. Their sizes are compared beforehand
// because std::equal reads as many vertices from `other` as this record has.
bool CaptureRecord::drawsTheSameAs(const CaptureRecord& other) const {
    return target == other.target && targetRevision == other.targetRevision && rendererSerial == other.rendererSerial &&
           clearColor == other.clearColor && commands == other.commands &&
           indices == other.indices && vertices.size() == other.vertices.size() &&
           std::equal(waves.begin(), waves.end(), other.waves.begin(), other.waves.end(),
                      [](const Wave& a, const Wave& b) {
                          return a.mesh.get() == b.mesh.get() && a.placement == b.placement && a.wave == b.wave;
                      }) &&
           std::equal(vertices.begin(), vertices.end(), other.vertices.begin(), [](const Vertex& a, const Vertex& b) {
               return a.position == b.position && a.color == b.color && a.texCoord == b.texCoord;
           });
}

// Draws up to endCapture are recorded and not sent. `last` holds what the target was drawn from
// before, and it must live until endCapture, which compares against it and may replace it.
void Renderer::beginCapture(RenderTexture& target, CaptureRecord& last) {
    const std::size_t depth = targetDepth_;
    TargetState& state = openTarget(target);
    if (captureScratch_.size() <= depth) captureScratch_.resize(depth + 1);
    // One scratch record for each depth, so a capture inside another does not overwrite the outer
    // recording.
    CaptureRecord& recording = captureScratch_[depth];
    recording.clear();
    recording.target = target.getTexture();
    // If something else has drawn into the target since, the revision differs from that in `last`
    // and the capture is drawn again.
    recording.targetRevision = target.getTexture()->getRevision();
    recording.rendererSerial = serial_;
    state.recording = &recording;
    state.last = &last;
    state.captured = &target;
}

// Returns whether the target was drawn anew. If the recording equals the last one, the target
// keeps its picture and is not even bound.
bool Renderer::endCapture() {
    if (targetDepth_ <= 1 || !top().recording) {
        log("renderer: endCapture without beginCapture");
        return false;
    }
    // Moves the last batch into the recording; the comparison below would miss it otherwise.
    flush();
    TargetState& state = top();
    CaptureRecord& recording = *state.recording;
    const bool redraw = !recording.drawsTheSameAs(*state.last);
    if (redraw) {
        bindTarget(state.target);
        applyViewport(state);
        device_->clear(recording.clearColor, true, true, nullptr);
        for (const CaptureRecord::Command& command : recording.commands) {
            if (command.wave != CaptureRecord::kNoWave) {
                const CaptureRecord::Wave& wave = recording.waves[command.wave];
                sendGridWave(command.state, *wave.mesh, wave.placement, wave.wave);
                countDraw(command.state);
                continue;
            }
            note(command.state);
            device_->drawTriangles(command.state, recording.vertices.data() + command.firstVertex, command.vertexCount,
                                   recording.indices.data() + command.firstIndex, command.indexCount);
            countDraw(command.state);
        }
        state.captured->getTexture()->markChanged();
        // The redraw has just marked the texture as changed. With the revision from before it, the
        // next identical capture would look different and be drawn again every time.
        recording.targetRevision = state.captured->getTexture()->getRevision();
        // The swap makes this recording the one to compare with next time, and leaves the old
        // record's storage as scratch for later captures.
        std::swap(recording, *state.last);
    }
    state.recording = state.last = nullptr;
    state.captured = nullptr;
    --targetDepth_;
    bindTarget(top().target);
    applyViewport(top());
    return redraw;
}

void Renderer::popTarget() {
    if (targetDepth_ <= 1) {
        log("renderer: popTarget without pushTarget");
        return;
    }
    // The batch is sent while its own target is still on top; after the step down it would be
    // drawn into the outer one.
    flush();
    --targetDepth_;
    bindTarget(top().target);
    applyViewport(top());
}

// Driver code built ahead ----------------------------------------------------------

void Renderer::noteDrawStates(bool on) {
    notingAsked_ = on;
    // Noting stays on during warm-up even if nobody asked, since states met in real draws are then
    // skipped.
    noting_ = notingAsked_ || warmUpNext_ < warmUp_.size();
}

const TextureKind* Renderer::kindOf(DeviceTexture texture) const {
    const auto it = textureKinds_.find(texture);
    return it == textureKinds_.end() ? nullptr : &it->second;
}

bool Renderer::isMet(const DrawStateKey& key) const { return std::find(met_.begin(), met_.end(), key) != met_.end(); }

// Keeps a list of distinct keys. The list is searched from the front, so the shortcut for a
// repeated key spares most draws that search.
void Renderer::noteKey(const DrawStateKey& key) {
    // Runs of draws mostly share their key.
    if (lastNotedValid_ && key == lastNoted_) return;
    lastNoted_ = key;
    lastNotedValid_ = true;
    if (!isMet(key)) met_.push_back(key);
}

// Replaces a warm-up still under way. A device that does not build code for each draw state has
// nothing to gain, so the list is dropped.
void Renderer::warmUpDrawStates(std::vector<DrawStateKey> keys) {
    endWarmUp();
    if (!device_->buildsCodePerDrawState()) return;
    warmUp_ = std::move(keys);
    warmUpNext_ = 0;
    noting_ = notingAsked_ || !warmUp_.empty();
}

// Counts the remaining keys that no draw has met yet, so the number also falls when the program
// itself draws in one of these states.
std::size_t Renderer::getWarmUpLeft() const {
    std::size_t left = 0;
    for (std::size_t k = warmUpNext_; k < warmUp_.size(); ++k) left += !isMet(warmUp_[k]);
    return left;
}

// Makes at most one small draw, in the next listed state not met so far, so the cost is spread
// over many frames. openFrame runs it before its clears.
void Renderer::warmUpNext() {
    while (warmUpNext_ < warmUp_.size() && isMet(warmUp_[warmUpNext_])) ++warmUpNext_;
    if (warmUpNext_ == warmUp_.size()) {
        endWarmUp();
        return;
    }
    // A copy, because endWarmUp may clear the list before this returns. The index moves on, so the
    // key is not tried twice.
    const DrawStateKey key = warmUp_[warmUpNext_++];
    DrawState state;
    state.textureFormat = key.texture.format;
    state.blend = key.blend;
    state.stencil = StencilState{key.stencil, 0, key.alphaTested ? 0.5f : 1.0f};
    if (key.textured) {
        // Keys with the same kind of texture share one, which is kept until endWarmUp.
        const auto it = std::find_if(warmTextures_.begin(), warmTextures_.end(),
                                     [&](const auto& entry) { return entry.first == key.texture; });
        if (it != warmTextures_.end()) {
            state.texture = it->second;
        } else {
            const int width = key.texture.powerOfTwoWide ? kWarmSide : kWarmSide - 1;
            const int height = key.texture.powerOfTwoHigh ? kWarmSide : kWarmSide - 1;
            // Clear texels under a clear colour: blended, the draw changes nothing.
            const std::vector<uint8_t> clear(std::size_t(width) * height * bytesPerPixel(key.texture.format), 0);
            state.texture = acquireTexture(width, height, key.texture.format, key.texture.linear, clear.data());
            warmTextures_.emplace_back(key.texture, state.texture);
        }
    }
    if (key.intoTarget && warmTarget_.target == 0) warmTarget_ = acquireTarget(kWarmSide, kWarmSide);
    // Goes through the renderer's own bindTarget so that boundTarget_ stays right and openFrame's
    // bind of the screen takes effect.
    bindTarget(key.intoTarget ? warmTarget_.target : 0);
    const float side = float(kWarmSide);
    device_->setViewport(PixelRect{0, 0, kWarmSide, kWarmSide}, Rect(0, 0, side, side));
    const Quad quad = Quad::make(AffineTransform::identity(), Rect(0, 0, side, side), Rect(0, 0, 1, 1), Color4B(0, 0, 0, 0));
    // Noting the draw marks its key as met, as for a real draw.
    note(state, key.gridWave);
    if (key.gridWave) {
        // One cell, its corners at their column and row as a grid mesh holds them.
        const Vertex mesh[4] = {{{0, 0}, quad.bl.color, quad.bl.texCoord},
                                {{1, 0}, quad.br.color, quad.br.texCoord},
                                {{0, 1}, quad.tl.color, quad.tl.texCoord},
                                {{1, 1}, quad.tr.color, quad.tr.texCoord}};
        const GridPlacement cell{1, 1, Size(side, side), Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)};
        device_->drawGridWave(state, mesh, 4, quadIndices(), 6, cell, GridWave{});
    } else {
        device_->drawQuads(state, &quad.bl, 1);
    }
    ++warmUpDrawn_;
    if (getWarmUpLeft() == 0) endWarmUp();
}

// Frees what warm-up drew with and may be called when none is running. The textures are destroyed
// and not pooled, as their tiny sizes are of little use elsewhere.
void Renderer::endWarmUp() {
    for (const auto& [kind, texture] : warmTextures_) {
        device_->destroyTexture(texture);
        textureKinds_.erase(texture);
    }
    warmTextures_.clear();
    if (warmTarget_.target != 0) {
        device_->destroyTarget(warmTarget_.target);
        device_->destroyTexture(warmTarget_.texture);
        textureKinds_.erase(warmTarget_.texture);
        warmTarget_ = PooledTarget{};
    }
    warmUp_.clear();
    // An empty list with index 0 is how the rest of the code sees that no warm-up is left.
    warmUpNext_ = 0;
    noting_ = notingAsked_;
}

}  // namespace engine

#include "engine/backend/gl/GLRenderDevice.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
// The draw's own 2D transform in design space: columns (a b) (c d) (tx ty).
uniform vec2 u_transform[3];
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    vec2 position = a_position.x * u_transform[0] + a_position.y * u_transform[1] + u_transform[2];
    gl_Position = vec4(position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Grid meshes: positions hold each vertex's column and row; the vertex is
// placed on the target and, inside the border, swayed by the wave.
const char* kGridWaveVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
uniform vec2 u_transform[3];
uniform vec4 u_gridCells;
uniform vec4 u_gridAxes;
uniform vec2 u_gridOrigin;
uniform vec3 u_wave;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    vec2 local = a_position * u_gridCells.zw;
    vec2 inner = step(0.5, a_position) * step(a_position, u_gridCells.xy - 0.5);
    local += inner.x * inner.y * u_wave.x * sin(u_wave.y + u_wave.z * local);
    vec2 place = u_gridOrigin + u_gridAxes.xy * local.x + u_gridAxes.zw * local.y;
    place = place.x * u_transform[0] + place.y * u_transform[1] + u_transform[2];
    gl_Position = vec4(place * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The fragment shader of one program: how its texture is sampled (every
// texel premultiplied, coverage read as white times it) and whether
// fragments at or below a threshold alpha are discarded (stencil masks).
std::string fragmentShader(bool alphaTest, bool coverage) {
    std::string source = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_threshold;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
)";
    source += coverage ? "    vec4 color = texture2D(u_texture, v_texCoord).a * v_color;\n"
                       : "    vec4 color = texture2D(u_texture, v_texCoord) * v_color;\n";
    if (alphaTest) source += "    if (color.a <= u_threshold) discard;\n";
    source += "    gl_FragColor = color;\n}\n";
    return source;
}

GLenum toGL(PixelFormat format) { return format == PixelFormat::Alpha8 ? GL_ALPHA : GL_RGBA; }

enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

GLenum toGL(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log("GL shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Turns a GL capability on or off only when `cached` says it is the other way.
void setCapability(GLenum capability, bool wanted, bool& cached) {
    if (wanted == cached) return;
    if (wanted) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
    cached = wanted;
}

}  // namespace

std::unique_ptr<GLRenderDevice> GLRenderDevice::create(std::unique_ptr<GLSurface> surface) {
    if (!surface) return nullptr;
    std::unique_ptr<GLRenderDevice> device(new GLRenderDevice(std::move(surface)));
    if (!device->init()) return nullptr;
    return device;
}

GLRenderDevice::GLRenderDevice(std::unique_ptr<GLSurface> surface) : surface_(std::move(surface)) {}

GLRenderDevice::~GLRenderDevice() {
    for (auto& [id, target] : targets_) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteRenderbuffers(1, &target.stencil);
    }
    for (const Program& program : programs_) {
        if (program.id) glDeleteProgram(program.id);
    }
    for (unsigned buffer : {vertices_.id, meshIndices_.id, quadIndexBuffer_}) {
        if (buffer) glDeleteBuffers(1, &buffer);
    }
    surface_.reset();
}

bool GLRenderDevice::buildProgram(Program& program, bool gridWave, bool alphaTest, bool coverage) {
    program.built = true;
    const GLuint vs = compile(GL_VERTEX_SHADER, gridWave ? kGridWaveVertexShader : kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShader(alphaTest, coverage).c_str());
    if (!vs || !fs) return false;
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    glBindAttribLocation(program.id, kPosition, "a_position");
    glBindAttribLocation(program.id, kColor, "a_color");
    glBindAttribLocation(program.id, kTexCoord, "a_texCoord");
    glLinkProgram(program.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(program.id, sizeof info, nullptr, info);
        log("GL program does not link: %s", info);
        glDeleteProgram(program.id);
        program.id = 0;
        return false;
    }
    program.projection = glGetUniformLocation(program.id, "u_projection");
    program.transform = glGetUniformLocation(program.id, "u_transform");
    program.sampler = glGetUniformLocation(program.id, "u_texture");
    program.threshold = glGetUniformLocation(program.id, "u_threshold");
    program.gridCells = glGetUniformLocation(program.id, "u_gridCells");
    program.gridAxes = glGetUniformLocation(program.id, "u_gridAxes");
    program.gridOrigin = glGetUniformLocation(program.id, "u_gridOrigin");
    program.wave = glGetUniformLocation(program.id, "u_wave");
    glUseProgram(program.id);
    cache_.program = program.id;
    glUniform1i(program.sampler, 0);
    setTransform(program, AffineTransform::identity());
    return true;
}

bool GLRenderDevice::init() {
    // The other programs are built when first drawn with: most frames need only this one.
    if (!buildProgram(programs_[0], false, false, false)) return false;
    glGenBuffers(1, &vertices_.id);
    glGenBuffers(1, &meshIndices_.id);
    // Every quad draw uses these indices: made once, never streamed.
    glGenBuffers(1, &quadIndexBuffer_);
    bindElementBuffer(quadIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kMaxQuadsPerDraw * 6 * sizeof(uint16_t)), quadIndices(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glActiveTexture(GL_TEXTURE0);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    packedDepthStencil_ = extensions && std::strstr(extensions, "GL_OES_packed_depth_stencil");
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    log("GL renderer: %s, %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
        reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void GLRenderDevice::getDrawableSize(int& width, int& height) const { surface_->getDrawableSize(width, height); }

DeviceTexture GLRenderDevice::createTexture(int width, int height, PixelFormat format, const uint8_t* pixels,
                                            bool linearFilter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    bindTexture(texture);
    const GLint filter = linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, toGL(format), width, height, 0, toGL(format), GL_UNSIGNED_BYTE, pixels);
    return texture;
}

void GLRenderDevice::updateTexture(DeviceTexture texture, PixelFormat format, int x, int y, int width, int height,
                                   const uint8_t* pixels) {
    bindTexture(texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, toGL(format), GL_UNSIGNED_BYTE, pixels);
}

void GLRenderDevice::destroyTexture(DeviceTexture texture) {
    GLuint id = texture;
    glDeleteTextures(1, &id);
    // GL unbinds a deleted texture; a new one may get its name.
    if (cache_.texture == id) cache_.texture = 0;
}

DeviceTarget GLRenderDevice::createTarget(DeviceTexture texture, int width, int height) {
    Target target;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glGenRenderbuffers(1, &target.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, target.stencil);
    if (packedDepthStencil_) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.stencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.stencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("GL framebuffer %dx%d incomplete (0x%x)", width, height, status);
    }
    const DeviceTarget id = nextTarget_++;
    targets_[id] = target;
    return id;
}

void GLRenderDevice::destroyTarget(DeviceTarget id) {
    const auto it = targets_.find(id);
    if (it == targets_.end()) return;
    glDeleteFramebuffers(1, &it->second.framebuffer);
    glDeleteRenderbuffers(1, &it->second.stencil);
    targets_.erase(it);
}

void GLRenderDevice::bindTarget(DeviceTarget id) {
    GLuint framebuffer = 0;
    if (id != 0) {
        const auto it = targets_.find(id);
        if (it != targets_.end()) framebuffer = it->second.framebuffer;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GLRenderDevice::setViewport(const PixelRect& viewport, const Rect& area) {
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    const float w = area.size.width != 0 ? area.size.width : 1.0f;
    const float h = area.size.height != 0 ? area.size.height : 1.0f;
    projection_[0] = 2.0f / w;
    projection_[1] = 2.0f / h;
    projection_[2] = -1.0f - area.origin.x * projection_[0];
    projection_[3] = -1.0f - area.origin.y * projection_[1];
    ++projectionVersion_;
}

void GLRenderDevice::clear(const Color4F& color, bool clearColor, bool clearStencil, const PixelRect* area) {
    if (!clearColor && !clearStencil) return;
    // A clear obeys the scissor and the write masks.
    setScissor(area != nullptr, area ? *area : PixelRect{});
    setColourWrites(true);
    setStencilWriteMask(0xFF);
    glClearColor(color.r, color.g, color.b, color.a);
    glClearStencil(0);
    glClear((clearColor ? GL_COLOR_BUFFER_BIT : 0) | (clearStencil ? GL_STENCIL_BUFFER_BIT : 0));
}

void GLRenderDevice::setScissor(bool enabled, const PixelRect& rect) {
    setCapability(GL_SCISSOR_TEST, enabled, cache_.scissor);
    if (enabled && !(rect == cache_.scissorRect)) {
        glScissor(rect.x, rect.y, rect.width, rect.height);
        cache_.scissorRect = rect;
    }
}

void GLRenderDevice::setColourWrites(bool on) {
    if (on == cache_.colourWrites) return;
    const GLboolean write = on ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
    cache_.colourWrites = on;
}

void GLRenderDevice::setStencilWriteMask(unsigned mask) {
    if (mask == cache_.stencilWriteMask) return;
    glStencilMask(mask);
    cache_.stencilWriteMask = mask;
}

void GLRenderDevice::bindTexture(unsigned texture) {
    if (texture == cache_.texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    cache_.texture = texture;
}

void GLRenderDevice::bindElementBuffer(unsigned buffer) {
    if (buffer == cache_.elementBuffer) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    cache_.elementBuffer = buffer;
}

GLRenderDevice::Program* GLRenderDevice::applyState(const DrawState& state, bool gridWave) {
    const bool blend = !(state.blend == BlendFunc::DISABLE);
    setCapability(GL_BLEND, blend, cache_.blend);
    if (blend && !(state.blend == cache_.blendFunc)) {
        glBlendFunc(toGL(state.blend.src), toGL(state.blend.dst));
        cache_.blendFunc = state.blend;
    }
    setScissor(state.scissorEnabled, state.scissor);
    const StencilState& s = state.stencil;
    if (!(s == cache_.stencil)) {
        bool stencilOn = cache_.stencil.op != StencilOp::Off;
        setCapability(GL_STENCIL_TEST, s.op != StencilOp::Off, stencilOn);
        if (s.op != StencilOp::Off) {
            glStencilFunc(GL_EQUAL, s.ref, 0xFF);
            const GLenum pass = s.op == StencilOp::WriteIncrement ? GL_INCR
                                : s.op == StencilOp::WriteDecrement ? GL_DECR
                                                                    : GL_KEEP;
            glStencilOp(GL_KEEP, GL_KEEP, pass);
        }
        cache_.stencil = s;
    }
    const bool writesStencil = s.op == StencilOp::WriteIncrement || s.op == StencilOp::WriteDecrement;
    // Mask draws shape the stencil only; the rest colour and leave it alone.
    setColourWrites(!writesStencil);
    if (s.op != StencilOp::Off) setStencilWriteMask(writesStencil ? 0xFF : 0x00);
    const bool alphaTest = writesStencil && s.alphaThreshold < 1.0f;
    const bool coverage = state.textureFormat == PixelFormat::Alpha8;
    Program& program = programs_[(gridWave ? 4 : 0) + (alphaTest ? 2 : 0) + (coverage ? 1 : 0)];
    if (!program.built) buildProgram(program, gridWave, alphaTest, coverage);
    if (program.id == 0) return nullptr;  // its build logged why
    if (cache_.program != program.id) {
        glUseProgram(program.id);
        cache_.program = program.id;
    }
    if (program.projectionVersion != projectionVersion_) {
        glUniform4fv(program.projection, 1, projection_);
        program.projectionVersion = projectionVersion_;
    }
    if (!(program.transformSet == state.transform)) setTransform(program, state.transform);
    if (alphaTest && program.thresholdSet != s.alphaThreshold) {
        glUniform1f(program.threshold, s.alphaThreshold);
        program.thresholdSet = s.alphaThreshold;
    }
    bindTexture(state.texture);
    return &program;
}

void GLRenderDevice::setTransform(Program& program, const AffineTransform& t) {
    const float columns[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    glUniform2fv(program.transform, 3, columns);
    program.transformSet = t;
}

std::size_t GLRenderDevice::streamIn(StreamBuffer& stream, unsigned target, const void* data, std::size_t bytes) {
    if (target == GL_ARRAY_BUFFER) {
        glBindBuffer(GL_ARRAY_BUFFER, stream.id);
    } else {
        bindElementBuffer(stream.id);
    }
    if (stream.used + bytes > stream.capacity) {
        // A fresh store for what follows; the GPU keeps the old one while it still reads it.
        stream.capacity = std::max({stream.capacity, bytes, std::size_t(256 * 1024)});
        glBufferData(target, GLsizeiptr(stream.capacity), nullptr, GL_STREAM_DRAW);
        stream.used = 0;
    }
    const std::size_t offset = stream.used;
    glBufferSubData(target, GLintptr(offset), GLsizeiptr(bytes), data);
    // Offsets stay 4-byte aligned for every attribute and index type.
    stream.used += (bytes + 3) & ~std::size_t(3);
    return offset;
}

void GLRenderDevice::pointAttributesAt(std::size_t offset) {
    const auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, position)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, texCoord)));
}

void GLRenderDevice::drawTriangles(const DrawState& state, const Vertex* vertices, std::size_t vertexCount,
                                   const uint16_t* indices, std::size_t indexCount) {
    if (!applyState(state, false)) return;
    pointAttributesAt(streamIn(vertices_, GL_ARRAY_BUFFER, vertices, vertexCount * sizeof(Vertex)));
    const std::size_t first = streamIn(meshIndices_, GL_ELEMENT_ARRAY_BUFFER, indices, indexCount * sizeof(uint16_t));
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(first));
}

void GLRenderDevice::drawQuads(const DrawState& state, const Vertex* vertices, std::size_t quadCount) {
    if (quadCount == 0 || !applyState(state, false)) return;
    pointAttributesAt(streamIn(vertices_, GL_ARRAY_BUFFER, vertices, quadCount * 4 * sizeof(Vertex)));
    bindElementBuffer(quadIndexBuffer_);
    glDrawElements(GL_TRIANGLES, GLsizei(std::min(quadCount, kMaxQuadsPerDraw) * 6), GL_UNSIGNED_SHORT, nullptr);
}

void GLRenderDevice::drawGridWave(const DrawState& state, const Vertex* mesh, std::size_t vertexCount,
                                  const uint16_t* indices, std::size_t indexCount, const GridPlacement& placement,
                                  const GridWave& wave) {
    const Program* program = applyState(state, true);
    if (!program) return;
    glUniform4f(program->gridCells, float(placement.columns), float(placement.rows), placement.cell.width,
                placement.cell.height);
    glUniform4f(program->gridAxes, placement.xAxis.x, placement.xAxis.y, placement.yAxis.x, placement.yAxis.y);
    glUniform2f(program->gridOrigin, placement.origin.x, placement.origin.y);
    glUniform3f(program->wave, wave.amplitude, wave.phase, wave.radiansPerUnit);
    pointAttributesAt(streamIn(vertices_, GL_ARRAY_BUFFER, mesh, vertexCount * sizeof(Vertex)));
    const std::size_t first = streamIn(meshIndices_, GL_ELEMENT_ARRAY_BUFFER, indices, indexCount * sizeof(uint16_t));
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(first));
}

bool GLRenderDevice::readPixels(const PixelRect& area, uint8_t* rgba) {
    glReadPixels(area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

void GLRenderDevice::present() {
    surface_->swapBuffers();
    // The next frame streams into fresh stores.
    vertices_.used = vertices_.capacity;
    meshIndices_.used = meshIndices_.capacity;
}

}  // namespace engine

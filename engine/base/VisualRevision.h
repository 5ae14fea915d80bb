#pragma once
// A count of changes to anything a frame draws: a node's place, size, look or
// children, a picture or text shown, a texture's texels, the running scene.
// While it stands still the director shows the last frame's draws again
// instead of walking the scene. Code that changes what a node draws without
// going through a node setter calls noteVisualChange().

namespace engine {

namespace detail {
inline unsigned g_visualRevision = 1;
}  // namespace detail

inline void noteVisualChange() { ++detail::g_visualRevision; }
inline unsigned visualRevision() { return detail::g_visualRevision; }

}  // namespace engine

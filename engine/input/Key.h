#pragma once
// Keys a game can act on, as plain values; the platform turns its key events
// into these, tests queue them directly.
namespace engine {

enum class KeyCode { Space, Enter, Escape, Digit1, Digit2, Digit3, Digit4, Up, Down, PageUp, PageDown };

}  // namespace engine

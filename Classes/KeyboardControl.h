#pragma once
// The keyboard of the desktop program, as taps on what a player would touch:
// a key finds its target on the front-most screen or modal of the running
// scene and taps it there, so it goes down the very path a finger takes, with
// the same rules about when a button or card is ready. The arrow and page
// keys move a highlight through the stage list instead; Enter taps it.
//
//   Space, Enter   title, intro, play scene   a tap on the screen
//   1 to 4         answer modal               the cards from the top down
//   Enter          clear, ending, all-clear,  OK
//                  message modals
//   Enter          game-over modal            retry
//   Enter          pause modal                close
//   Enter          stage card                 play
//   Up, Down       stage list                 the highlight one stage on
//   Page Up, Down  stage list                 the highlight a view's worth on
//   Enter          stage list                 the highlighted stage's card
//   Escape         play scene                 pause (once its button is there)
//   Escape         pause, help, stage card,   close
//                  full-screen ad
//   Escape         stage list                 home
//   Escape         result                     back to the list
//   Escape         downloader                 skip into the game
#include <optional>

#include "engine/base/Types.h"
#include "engine/input/Key.h"

namespace KeyboardControl {

// Makes the director hand every key to press().
void install();

// Moves through the list or taps the target of `key` on the running scene, if it has one now.
void press(engine::KeyCode key);

// Where `key` would tap on the running scene now (design units), or nothing.
std::optional<engine::Vec2> target(engine::KeyCode key);

}  // namespace KeyboardControl

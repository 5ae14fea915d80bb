#pragma once
// Whether the texts of a stage fit where the game shows them, measured with
// the engine's own label layout and the real picture sizes.
#include <optional>
#include <string>
#include <vector>

#include "Manager/Contrio.h"
#include "Manager/Present.h"
#include "ScriptCheck.h"
#include "engine/base/Types.h"

namespace ScriptCheck {

// The picture sizes the text boxes depend on; a missing one skips its checks.
struct ArtSizes {
    std::optional<engine::Size> balloonLeft, balloonCenter, balloonRight;  // play_fukidashi_*.png
    std::optional<engine::Size> titleFrame;                                // sd_title_frame.png
    std::optional<engine::Size> endingCard;                                // ending_bg.png
    std::optional<engine::Size> endingPicture[3];                          // chara_<id>_ending_<s|a|b>.png
};

// Reads the sizes through the resource search list; `charaId` picks the ending pictures.
ArtSizes readArtSizes(int charaId);

// Every text of `stage` (lines, answers, title, description, endings) and the
// names of its presents (indexed S, A, B) against the boxes of the game.
// A box whose picture is missing yields one fault naming the picture.
std::vector<Fault> checkTextFit(const Contrio& stage, const std::vector<Present>& presents, const ArtSizes& art);

// Every card stack the walk of `report` found, as the answer modal lays it
// out: no card may reach above the top of the screen.
std::vector<Fault> checkCardStacks(const Contrio& stage, const StageReport& report);

}  // namespace ScriptCheck

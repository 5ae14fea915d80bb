/*
 * Builds the stage list's records and settles its opening offset, tap test and collected endings.
 * None of the functions keeps state; listRecords uses adPlaceholder to fill the ad places.
 */
#include "Util/StageListRules.h"

#include <algorithm>
#include <cmath>

#include "Util/Const.h"

namespace StageListRules {

Contrio adPlaceholder() {
    Contrio placeholder;
    placeholder.isInfeed = true;
    return placeholder;
}

std::vector<Contrio> listRecords(const std::function<Contrio(int id)>& readStage) {
    std::vector<Contrio> records;
    for (int position = Const::kContrioCount - 1; position >= 0; --position) {
        Contrio record = readStage(Const::kPlayOrder[position]);
        // Read before the move below empties the record. Position 0 needs its own test, since 0 %
        // n is also 0.
        const bool adAbove = position != 0 && position % kStagesPerAdCell == 0 && record.unlocked;
        records.push_back(std::move(record));
        if (adAbove) records.push_back(adPlaceholder());
    }
    return records;
}

// Never positive: a view of 900 with focusTop 1200 gives -300, with focusTop 600 it gives 0.
float openingOffsetY(float viewHeight, float focusTop) { return std::min(0.0f, viewHeight - focusTop); }

bool isTap(float startY, float endY) { return std::fabs(endY - startY) < kTapSlop; }

std::array<bool, 3> collectedEndings(const engine::ValueMap& hasPresents) {
    std::array<bool, 3> collected{};
    const auto grades = Const::getAlignmentPresents();
    for (std::size_t place = 0; place < grades.size(); ++place) {
        // A grade missing from the map counts as not collected.
        const auto entry = hasPresents.find(Const::convertContrioGradeToString(grades[place]));
        collected[place] = entry != hasPresents.end() && entry->second.asBool();
    }
    return collected;
}

int countCollected(const std::array<bool, 3>& collected) {
    return static_cast<int>(std::count(collected.begin(), collected.end(), true));
}

}  // namespace StageListRules

/*
 * Builds the stage list's records through a reader the caller passes in, and works out where the
 * list opens and what counts as a tap. Nothing here keeps state.
 */
#include "Manager/StageListRules.h"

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
        // Position 4 gets an ad if its stage is unlocked; 0 and 5 never do. The flag is read
        // before the record is moved from.
        const bool adAbove = position != 0 && position % kStagesPerAdCell == 0 && record.unlocked;
        records.push_back(std::move(record));
        if (adAbove) records.push_back(adPlaceholder());
    }
    return records;
}

// A view 1000 high gives -500 for focusTop 1500, and 0 for focusTop 600.
float openingOffsetY(float viewHeight, float focusTop) { return std::min(0.0f, viewHeight - focusTop); }

bool isTap(float startY, float endY) { return std::fabs(endY - startY) < kTapSlop; }

}  // namespace StageListRules

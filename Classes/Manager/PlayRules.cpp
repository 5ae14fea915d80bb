/*
 * Works out what an answer costs in life and which answers may be shown, from its arguments alone
 * and with no stored state.
 */
#include "Manager/PlayRules.h"

#include <algorithm>

namespace PlayRules {

int lifeLoss(OptionValue value) {
    switch (value) {
        case OptionValue::Crasy: return 3;
        case OptionValue::Bad: return 1;
        default: return 0;
    }
}

// Stops at 0: a Crasy answer at life 2 costs 3 and leaves 0, not -1.
int lifeAfter(int life, OptionValue value) { return std::max(0, life - lifeLoss(value)); }

std::vector<Option> offeredOptions(const Comment& comment, const std::vector<Item>& items) {
    std::vector<Option> offered;
    for (const Option& option : comment.options) {
        // Items match by id alone, so names need not agree.
        bool held = std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == option.needItem.id; });
        if (option.needItem.isNull() || held) offered.push_back(option);
    }
    return offered;
}

}  // namespace PlayRules

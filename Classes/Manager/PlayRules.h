#pragma once
// The rules of a run that the play scene and the script checker share.
#include <vector>

#include "Manager/Contrio.h"

namespace PlayRules {

// LIFE at the start of every run.
constexpr int kStartLife = 10;

// LIFE an answer of rating `value` takes: Crasy 3, Bad 1, every other 0.
int lifeLoss(OptionValue value);

// LIFE after an answer of rating `value`, never below 0.
int lifeAfter(int life, OptionValue value);

// The options of `comment` on offer, in order: those that need no item and
// those whose item id matches one of `items`.
std::vector<Option> offeredOptions(const Comment& comment, const std::vector<Item>& items);

}  // namespace PlayRules

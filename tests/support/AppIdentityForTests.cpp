// Every test runs as the game: its design size, log tag and folder names,
// set before the first test builds a HeadlessApp.
#include "AppDelegate.h"

namespace {
const bool kGameIdentitySet = (engine::setAppIdentity(AppDelegate::identity()), true);
}  // namespace

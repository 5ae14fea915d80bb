/*
 * Keeps the one process-wide identity, built with its defaults on first use; setting it overwrites
 * it in place, without a lock.
 */
#include "engine/base/AppIdentity.h"

namespace engine {
namespace {

AppIdentity& current() {
    static AppIdentity identity;
    return identity;
}

}  // namespace

void setAppIdentity(const AppIdentity& identity) { current() = identity; }

const AppIdentity& appIdentity() { return current(); }

}  // namespace engine

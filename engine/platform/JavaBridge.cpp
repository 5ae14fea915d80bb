/*
 * Routes each call by a class, method and signature triple: the observer hears of it first, then
 * an installed side takes it, else the function registered under that exact triple runs. All three
 * live in function-local statics without a lock, so registering and calling must not overlap
 * across threads.
 */
#include "engine/platform/JavaBridge.h"

#include <map>
#include <tuple>

namespace engine {
namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;

// Built on first use, so registering from another file's static initializer works too.
std::map<MethodKey, JavaBridge::Method>& registry() {
    static std::map<MethodKey, JavaBridge::Method> methods;
    return methods;
}

JavaBridge::Observer& observer() {
    static JavaBridge::Observer current;
    return current;
}

JavaSide*& installedSide() {
    static JavaSide* side = nullptr;
    return side;
}

}  // namespace

void JavaBridge::registerStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, Method method) {
    // Registering a triple again replaces its earlier function.
    registry().insert_or_assign(MethodKey{className, methodName, signature}, std::move(method));
}

void JavaBridge::unregisterAll() { registry().clear(); }

void JavaBridge::setJavaSide(JavaSide* side) { installedSide() = side; }

bool JavaBridge::hasStaticMethod(const std::string& className, const std::string& methodName,
                                 const std::string& signature) {
    // An installed side answers alone; registered functions are no fallback for what it lacks.
    if (JavaSide* side = installedSide()) return side->hasStaticMethod(className, methodName, signature);
    return registry().contains(MethodKey{className, methodName, signature});
}

bool JavaBridge::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, const std::vector<JavaArgument>& arguments) {
    if (observer()) observer()(JavaCall{className, methodName, signature, arguments});
    if (JavaSide* side = installedSide()) return side->callStaticVoidMethod(className, methodName, signature, arguments);
    auto found = registry().find(MethodKey{className, methodName, signature});
    // An empty function counts as absent, since invoking it would throw std::bad_function_call.
    if (found == registry().end() || !found->second) return false;
    // A copy, so a method that re-registers itself while running stays alive.
    Method method = found->second;
    method(arguments);
    return true;
}

// An empty observer switches observing off.
void JavaBridge::setObserver(Observer observer_) { observer() = std::move(observer_); }

}  // namespace engine

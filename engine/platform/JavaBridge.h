#pragma once
// Calls into static methods of the app's Java classes, by class name, method
// name and JNI signature. On desktop, host code registers functions under the
// same triple; a call to an unregistered triple does nothing.
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using JavaArgument = std::variant<std::string, int, float, bool>;

struct JavaCall {
    std::string className;
    std::string methodName;
    std::string signature;
    std::vector<JavaArgument> arguments;
};

class JavaBridge {
public:
    using Method = std::function<void(const std::vector<JavaArgument>&)>;
    using Observer = std::function<void(const JavaCall&)>;

    // Makes the triple callable (the desktop stand-ins of the Java side).
    static void registerStaticMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, Method method);
    static void unregisterAll();
    // True when the triple is registered (the lookup of a static method).
    static bool hasStaticMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature);
    // Looks the method up and calls it; no-op returning false when absent.
    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, const std::vector<JavaArgument>& arguments);
    // Sees every call attempted (found or not), for tests.
    static void setObserver(Observer observer);
};

}  // namespace engine

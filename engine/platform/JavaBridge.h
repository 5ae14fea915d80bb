#pragma once
// Calls into static methods of the app's Java classes, by class name, method
// name and JNI signature. By default the calls go to functions registered
// under the same triple (the desktop stand-ins); a platform with a JVM installs
// a JavaSide that calls the real classes. A call to an absent triple does nothing.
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

// Where bridge calls are delivered when not to the registered functions.
class JavaSide {
public:
    virtual ~JavaSide() = default;
    virtual bool hasStaticMethod(const std::string& className, const std::string& methodName,
                                 const std::string& signature) = 0;
    // False when the method is absent or did not complete (it threw).
    virtual bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, const std::vector<JavaArgument>& arguments) = 0;
};

class JavaBridge {
public:
    using Method = std::function<void(const std::vector<JavaArgument>&)>;
    using Observer = std::function<void(const JavaCall&)>;

    // Makes the triple callable (the desktop stand-ins of the Java side).
    static void registerStaticMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, Method method);
    static void unregisterAll();
    // Sends every later call to `side` (not owned) instead of the registered
    // functions; nullptr goes back to them.
    static void setJavaSide(JavaSide* side);
    // True when the triple can be called (the lookup of a static method).
    static bool hasStaticMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature);
    // Looks the method up and calls it; false when it is absent or did not complete.
    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, const std::vector<JavaArgument>& arguments);
    // Sees every call attempted (found or not), for tests.
    static void setObserver(Observer observer);
};

}  // namespace engine

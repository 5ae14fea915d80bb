#pragma once
// The Java bridge's side on a real JVM: each call looks up the class once (kept
// as a global reference) and the static method by name and signature, converts
// the arguments, calls it on the calling thread's environment (attaching the
// thread when needed), and clears any Java exception it raised.
#include <jni.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/platform/JavaBridge.h"

namespace engine {

class JniJavaSide : public JavaSide {
public:
    // `vm` must outlive this side.
    explicit JniJavaSide(JavaVM* vm);
    ~JniJavaSide() override;
    JniJavaSide(const JniJavaSide&) = delete;
    JniJavaSide& operator=(const JniJavaSide&) = delete;

    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) override;
    bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                              const std::string& signature, const std::vector<JavaArgument>& arguments) override;

private:
    struct Method {
        jclass owner = nullptr;  // a global reference, owned by classes_
        jmethodID id = nullptr;
    };
    JNIEnv* environment();
    jclass findClass(JNIEnv* env, const std::string& className);
    // Absent methods are remembered too, so a missing one is looked up once.
    Method findMethod(JNIEnv* env, const std::string& className, const std::string& methodName,
                      const std::string& signature);

    JavaVM* vm_;
    std::map<std::string, jclass> classes_;  // nullptr: no such class
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
};

// Java's "modified UTF-8" of a UTF-8 text, as NewStringUTF reads it: U+0000 as
// two bytes, code points above U+FFFF as two three-byte surrogates; ill-formed
// input bytes become U+FFFD.
std::string toModifiedUtf8(const std::string& utf8);

}  // namespace engine

/*
 * Calls static void Java methods from native code. A call gets the thread's JNIEnv, attaching the
 * thread if needed, then finds class and method through two caches that also remember failures.
 * The arguments are checked against the signature before they become jvalues, because JNI itself
 * does not promise to check them. Exceptions are cleared before control returns, since most JNI
 * functions must not be called while one is pending.
 */
#include "engine/backend/jni/JniJavaSide.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/text/Font.h"

namespace engine {
namespace {

// Writes one code unit as one, two or three bytes, with six bits in each trailing byte: U+00E9
// becomes C3 A9. Surrogate halves take the three-byte branch, which toModifiedUtf8 relies on. The
// caller must pass nothing above 0xFFFF, as there is no four-byte form here.
void appendThreeOrFewerBytes(std::string& out, char32_t c) {
    if (c != 0 && c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {  // U+0000 lands here too: C0 80
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// One jvalue per argument, or nothing when the arguments do not match the
// signature: a mismatched call would read the wrong union member in the JVM.
// Strings become new local references, which the caller deletes.
enum class Kind { String, Int, Float, Boolean };

// Reads the parameter list of a void method's signature: "(Ljava/lang/String;I)V" gives String and
// Int, "()V" an empty list. One unsupported type, such as a long, an array or another class,
// rejects the whole signature, so the caller never works from a partial list.
std::optional<std::vector<Kind>> parameterKinds(const std::string& signature) {
    if (signature.size() < 3 || signature.front() != '(' || !signature.ends_with(")V")) return std::nullopt;
    std::vector<Kind> kinds;
    const std::string_view parameters(signature.data() + 1, signature.size() - 3);
    for (size_t i = 0; i < parameters.size();) {
        constexpr std::string_view kString = "Ljava/lang/String;";
        if (parameters.substr(i).starts_with(kString)) {
            kinds.push_back(Kind::String);
            i += kString.size();
            continue;
        }
        switch (parameters[i]) {
            case 'I': kinds.push_back(Kind::Int); break;
            case 'F': kinds.push_back(Kind::Float); break;
            case 'Z': kinds.push_back(Kind::Boolean); break;
            default: return std::nullopt;
        }
        ++i;
    }
    return kinds;
}

bool matches(Kind kind, const JavaArgument& argument) {
    switch (kind) {
        case Kind::String: return std::holds_alternative<std::string>(argument);
        case Kind::Int: return std::holds_alternative<int>(argument);
        case Kind::Float: return std::holds_alternative<float>(argument);
        case Kind::Boolean: return std::holds_alternative<bool>(argument);
    }
    return false;
}

// "java.lang.IllegalStateException: why", or the class alone when even that fails.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "a Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && described) {
            if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(described, chars);
            }
        }
        if (described) env->DeleteLocalRef(described);
    }
    env->ExceptionClear();
    if (throwable) env->DeleteLocalRef(throwable);
    return text;
}

// Logs and clears a pending exception; true when there was one.
bool clearException(JNIEnv* env, const std::string& where) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // The local reference in thrown outlives this clear. Clearing comes first because describe
    // makes JNI calls that are not allowed with an exception pending.
    env->ExceptionClear();
    logWarning("Java bridge: %s threw %s", where.c_str(), describe(env, thrown).c_str());
    env->DeleteLocalRef(thrown);
    return true;
}

// Detaches, when its thread ends, a thread the bridge attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

}  // namespace

// Splits code points above U+FFFF into a surrogate pair. For U+1F600, v is 0xF600: the high ten
// bits give D83D, the low ten DE00, and the output is ED A0 BD ED B8 80.
std::string toModifiedUtf8(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : decodeUtf8(utf8)) {
        if (c > 0xFFFF) {
            const char32_t v = c - 0x10000;
            appendThreeOrFewerBytes(out, 0xD800 + (v >> 10));
            appendThreeOrFewerBytes(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendThreeOrFewerBytes(out, c);
        }
    }
    return out;
}

JniJavaSide::JniJavaSide(JavaVM* vm) : vm_(vm) {}

JniJavaSide::~JniJavaSide() {
    // Destruction may happen on a thread the JVM does not know yet, so it too goes through
    // environment(). Null entries mark classes that were not found and hold no reference.
    JNIEnv* env = environment();
    if (!env) return;
    for (auto& [name, owner] : classes_) {
        if (owner) env->DeleteGlobalRef(owner);
    }
}

JNIEnv* JniJavaSide::environment() {
    JNIEnv* env = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) {
        logError("Java bridge: no Java environment (GetEnv %d)", static_cast<int>(state));
        return nullptr;
    }
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        logError("Java bridge: cannot attach this thread to the JVM");
        return nullptr;
    }
    // Constructed when a thread first gets this far, so only threads attached here are detached
    // when they end. A thread that was already attached has returned above, and its attachment
    // belongs to whoever made it.
    thread_local AttachedThread attached;
    attached.vm = vm_;
    return env;
}

jclass JniJavaSide::findClass(JNIEnv* env, const std::string& className) {
    auto known = classes_.find(className);
    if (known != classes_.end()) return known->second;
    jclass global = nullptr;
    if (jclass local = env->FindClass(className.c_str())) {
        // The local reference is valid only on this thread and for a limited time, while the cache
        // serves later calls. The global one also keeps the class loaded, without which its cached
        // method IDs would go stale.
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    // NoClassDefFoundError: an absent class is a quiet no-op, like an absent method.
    env->ExceptionClear();
    if (!global) log("Java bridge: no class %s", className.c_str());
    classes_.emplace(className, global);
    return global;
}

JniJavaSide::Method JniJavaSide::findMethod(JNIEnv* env, const std::string& className, const std::string& methodName,
                                            const std::string& signature) {
    const auto key = std::make_tuple(className, methodName, signature);
    auto known = methods_.find(key);
    if (known != methods_.end()) return known->second;
    Method method;
    if (jclass owner = findClass(env, className)) {
        // This lookup can run the class's static initialiser, so the clear below also covers an
        // exception thrown there.
        method.id = env->GetStaticMethodID(owner, methodName.c_str(), signature.c_str());
        env->ExceptionClear();  // NoSuchMethodError
        if (method.id) {
            method.owner = owner;
        } else {
            log("Java bridge: no static method %s.%s%s", className.c_str(), methodName.c_str(), signature.c_str());
        }
    }
    methods_.emplace(key, method);
    return method;
}

bool JniJavaSide::hasStaticMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature) {
    JNIEnv* env = environment();
    return env && findMethod(env, className, methodName, signature).id;
}

// True only when the Java method ran and returned without an exception. No environment, no such
// method, arguments that do not fit or a failed string conversion all give false.
bool JniJavaSide::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature, const std::vector<JavaArgument>& arguments) {
    JNIEnv* env = environment();
    if (!env) return false;
    const Method method = findMethod(env, className, methodName, signature);
    if (!method.id) return false;
    const std::string where = className + "." + methodName + signature;
    const auto kinds = parameterKinds(signature);
    // The counts are compared first, and the loop stops once fits is false, so kinds is never read
    // when it is empty or past its end.
    bool fits = kinds && kinds->size() == arguments.size();
    for (size_t i = 0; fits && i < arguments.size(); ++i) fits = matches((*kinds)[i], arguments[i]);
    if (!fits) {
        logError("Java bridge: the arguments do not fit %s; not called", where.c_str());
        return false;
    }

    std::vector<jvalue> values(arguments.size());
    std::vector<jstring> strings;
    bool converted = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&arguments[i])) {
            jstring made = env->NewStringUTF(toModifiedUtf8(*text).c_str());
            if (!made) {  // OutOfMemoryError
                converted = false;
                break;
            }
            strings.push_back(made);
            values[i].l = made;
        } else if (const auto* number = std::get_if<int>(&arguments[i])) {
            values[i].i = *number;
        } else if (const auto* real = std::get_if<float>(&arguments[i])) {
            values[i].f = *real;
        } else {
            values[i].z = std::get<bool>(arguments[i]) ? JNI_TRUE : JNI_FALSE;
        }
    }
    bool completed = false;
    if (converted) {
        env->CallStaticVoidMethodA(method.owner, method.id, values.data());
        completed = !clearException(env, where);
    } else {
        clearException(env, where);
    }
    // Deleted by hand because a thread attached from native code has no Java frame whose return
    // would free them, so they would pile up until it detached. This includes strings made before
    // a failed conversion.
    for (jstring made : strings) env->DeleteLocalRef(made);
    return completed;
}

}  // namespace engine

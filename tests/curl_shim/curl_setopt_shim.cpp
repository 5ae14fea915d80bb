// A libcurl that refuses chosen options, as an older or trimmed build does:
// every other call goes to the system's libcurl. Loaded by the HTTP tests in
// place of the real library; curl_shim_refuse() picks the options. It spells
// out the few library types it needs (by their documented values) instead of
// including curl.h, so its variadic functions take plain ints.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <set>

namespace {

constexpr int kUnknownOption = 48;  // CURLE_UNKNOWN_OPTION
// Option numbers start at their argument type's base.
constexpr int kObjectPointBase = 10000, kOffTBase = 30000, kBlobBase = 40000;

std::set<int> g_refused;

template <typename Function>
Function* real(const char* name) {
    static void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

}  // namespace

#define SHIM_EXPORT extern "C" __attribute__((visibility("default")))

// The options every later curl_easy_setopt answers with CURLE_UNKNOWN_OPTION.
SHIM_EXPORT void curl_shim_refuse(const long* options, int count) {
    g_refused.clear();
    for (int i = 0; i < count; ++i) g_refused.insert(int(options[i]));
}

SHIM_EXPORT int curl_easy_setopt(void* handle, int option, ...) {
    using Setopt = int(void*, int, ...);
    Setopt* setopt = real<Setopt>("curl_easy_setopt");
    if (g_refused.count(option) || !setopt) return kUnknownOption;
    va_list arguments;
    va_start(arguments, option);
    int result = 0;
    if (option < kObjectPointBase) {
        result = setopt(handle, option, va_arg(arguments, long));
    } else if (option >= kOffTBase && option < kBlobBase) {
        result = setopt(handle, option, va_arg(arguments, int64_t));
    } else {
        result = setopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

SHIM_EXPORT int curl_easy_getinfo(void* handle, int info, ...) {
    va_list arguments;
    va_start(arguments, info);
    void* out = va_arg(arguments, void*);
    va_end(arguments);
    return real<int(void*, int, ...)>("curl_easy_getinfo")(handle, info, out);
}

SHIM_EXPORT int curl_global_init(long flags) { return real<int(long)>("curl_global_init")(flags); }
SHIM_EXPORT void curl_global_cleanup() { real<void()>("curl_global_cleanup")(); }
SHIM_EXPORT void* curl_easy_init() { return real<void*()>("curl_easy_init")(); }
SHIM_EXPORT void curl_easy_cleanup(void* handle) { real<void(void*)>("curl_easy_cleanup")(handle); }
SHIM_EXPORT int curl_easy_perform(void* handle) { return real<int(void*)>("curl_easy_perform")(handle); }
SHIM_EXPORT const char* curl_easy_strerror(int code) { return real<const char*(int)>("curl_easy_strerror")(code); }
SHIM_EXPORT void* curl_slist_append(void* list, const char* text) {
    return real<void*(void*, const char*)>("curl_slist_append")(list, text);
}
SHIM_EXPORT void curl_slist_free_all(void* list) { real<void(void*)>("curl_slist_free_all")(list); }

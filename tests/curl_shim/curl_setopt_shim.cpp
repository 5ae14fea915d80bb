// A libcurl that refuses chosen options, as an older or trimmed build does:
// every other call goes to the system's libcurl. Loaded by the HTTP tests in
// place of the real library; curl_shim_refuse() picks the options.
#include <dlfcn.h>

#include <cstdarg>
#include <set>

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace {

std::set<long> g_refused;

void* real(const char* name) {
    static void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

template <typename Function>
Function* realFunction(const char* name) {
    return reinterpret_cast<Function*>(real(name));
}

}  // namespace

extern "C" {

// The options every later curl_easy_setopt answers with CURLE_UNKNOWN_OPTION.
__attribute__((visibility("default"))) void curl_shim_refuse(const long* options, int count) {
    g_refused.clear();
    for (int i = 0; i < count; ++i) g_refused.insert(options[i]);
}

__attribute__((visibility("default"))) CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    va_list arguments;
    va_start(arguments, option);
    CURLcode result = CURLE_UNKNOWN_OPTION;
    using Setopt = CURLcode(CURL*, CURLoption, ...);
    Setopt* setopt = realFunction<Setopt>("curl_easy_setopt");
    // The option number says the type of its one argument.
    if (g_refused.count(option) || !setopt) {
        result = CURLE_UNKNOWN_OPTION;
    } else if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = setopt(handle, option, va_arg(arguments, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = setopt(handle, option, va_arg(arguments, curl_off_t));
    } else {
        result = setopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

__attribute__((visibility("default"))) CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    va_list arguments;
    va_start(arguments, info);
    void* out = va_arg(arguments, void*);
    va_end(arguments);
    using Getinfo = CURLcode(CURL*, CURLINFO, ...);
    return realFunction<Getinfo>("curl_easy_getinfo")(handle, info, out);
}

__attribute__((visibility("default"))) CURLcode curl_global_init(long flags) {
    return realFunction<decltype(::curl_global_init)>("curl_global_init")(flags);
}
__attribute__((visibility("default"))) void curl_global_cleanup() {
    realFunction<decltype(::curl_global_cleanup)>("curl_global_cleanup")();
}
__attribute__((visibility("default"))) CURL* curl_easy_init() {
    return realFunction<decltype(::curl_easy_init)>("curl_easy_init")();
}
__attribute__((visibility("default"))) void curl_easy_cleanup(CURL* handle) {
    realFunction<decltype(::curl_easy_cleanup)>("curl_easy_cleanup")(handle);
}
__attribute__((visibility("default"))) CURLcode curl_easy_perform(CURL* handle) {
    return realFunction<decltype(::curl_easy_perform)>("curl_easy_perform")(handle);
}
__attribute__((visibility("default"))) const char* curl_easy_strerror(CURLcode code) {
    return realFunction<decltype(::curl_easy_strerror)>("curl_easy_strerror")(code);
}
__attribute__((visibility("default"))) curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return realFunction<decltype(::curl_slist_append)>("curl_slist_append")(list, text);
}
__attribute__((visibility("default"))) void curl_slist_free_all(curl_slist* list) {
    realFunction<decltype(::curl_slist_free_all)>("curl_slist_free_all")(list);
}

}  // extern "C"

#pragma once
// One instance of T for the life of the process, created explicitly at
// start-up. Asking for it before it exists is a programming error.
#include <cstdio>
#include <cstdlib>

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    // Creates the instance unless it exists.
    static void createInstance() {
        if (_s_instance == nullptr) _s_instance = new T();
        assertInstance();
    }
    // The instance; stops the program when createInstance() has not run.
    static T* getInstance() {
        assertInstance();
        return _s_instance;
    }

protected:
    Singleton() = default;

private:
    static void assertInstance() {
        if (_s_instance == nullptr) {
            std::fprintf(stderr, "Assertion failed: _s_instance != nullptr (Classes/Ads/Singleton)\n");
            std::abort();
        }
    }

    static inline T* _s_instance = nullptr;
};

#pragma once
// Posting to Twitter through the app's Java class Share: the text, the name of
// a picture of the app to attach, and the store link.
#include <string>

class Share {
public:
    static void twitter(const std::string& text, const std::string& picture, const std::string& link);
};

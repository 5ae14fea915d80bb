#pragma once
// Posting to Twitter through the app's Java class Share: the text, the name of
// a picture of the app to attach, and the store link.
#include <string>

class Share {
public:
    static void twitter(const std::string& text, const std::string& picture, const std::string& link);
    // `format` with its one "%s" replaced by `title`: a share text naming a stage.
    static std::string withTitle(const char* format, const std::string& title);
};

#pragma once
// Which labels of a placement show the ad's PR text and long text, by name.
#include <string>

namespace nend_module {

class NendNativeAdBinder {
public:
    void setPrText_Name(const std::string& name) { prTextName = name; }
    void setLongText_Name(const std::string& name) { longTextName = name; }
    const std::string& getPrText_Name() const { return prTextName; }
    const std::string& getLongText_Name() const { return longTextName; }

private:
    std::string prTextName;
    std::string longTextName;
};

}  // namespace nend_module

#include "Manager/DataDownloader.h"

#include <cctype>
#include <memory>
#include <utility>

#include "BuildSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Length of an integer conversion starting at format[at] == '%', or 0.
std::size_t integerConversionLength(const std::string& format, std::size_t at) {
    std::size_t i = at + 1;
    for (const char* length : {"hh", "ll", "h", "l", "j", "z", "t"}) {
        if (format.compare(i, std::char_traits<char>::length(length), length) == 0) {
            i += std::char_traits<char>::length(length);
            break;
        }
    }
    if (i < format.size() && (format[i] == 'd' || format[i] == 'i' || format[i] == 'u')) return i + 1 - at;
    return 0;
}

void finish(const std::function<void()>& callback) {
    if (callback) callback();
}

}  // namespace

std::string DataDownloader::formatAddress(const std::string& format, long long seconds) {
    std::string out;
    out.reserve(format.size() + 20);
    bool filled = false;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        const bool percentEscape =
            i + 2 < format.size() && isHexDigit(format[i + 1]) && isHexDigit(format[i + 2]);
        if (percentEscape || format.compare(i, 2, "%%") == 0) {
            std::size_t width = percentEscape ? 3 : 2;
            out.append(format, i, width);
            i += width;
            continue;
        }
        std::size_t conversion = filled ? 0 : integerConversionLength(format, i);
        if (conversion > 0) {
            out += std::to_string(seconds);
            filled = true;
            i += conversion;
            continue;
        }
        out += format[i++];
    }
    return out;
}

void DataDownloader::start(const std::string& url, Check check, std::function<void()> onSuccess,
                           std::function<void()> onFailure) {
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::Get;
    request.url = url;
    request.maxBodyBytes = static_cast<std::size_t>(BuildSettings::kDownloadMaxBytes);
    request.onResponse = [check = std::move(check), onSuccess = std::move(onSuccess),
                          onFailure = std::move(onFailure)](const engine::HttpResponse& response) {
        if (!response.succeeded) {
            engine::log("download failed (%ld): %s", response.responseCode, response.errorMessage.c_str());
            finish(onFailure);
            return;
        }
        rapidjson::Document document;
        if (!UtilJson::parse(document, response.body)) {
            engine::log("parse error!!");
            finish(onFailure);
            return;
        }
        const std::string fileName = check(document);
        if (fileName.empty()) {
            finish(onFailure);
            return;
        }
        if (!engine::FileUtils::getInstance()->writeStringToFile(response.body, fileName)) {
            engine::log("could not store %s", fileName.c_str());
            finish(onFailure);
            return;
        }
        finish(onSuccess);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

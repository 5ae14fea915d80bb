#pragma once
// A small HTTP/1.1 server on the loopback interface for tests: start it on a
// free port, give canned responses per path, read back what it was sent.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct CannedResponse {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
};

struct ReceivedRequest {
    std::string method;
    std::string target;  // path with its query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on 127.0.0.1 at a port the system picks; false when it cannot.
    bool start();
    // Stops listening and joins the server thread; the port then refuses connections.
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port><target>".
    std::string url(const std::string& target) const;

    // The answer for `target`: an exact match of path and query wins, then the
    // path alone; anything else gets 404 "not found".
    void setResponse(const std::string& target, CannedResponse response);
    std::vector<ReceivedRequest> requests() const;

private:
    void serve();
    void handle(int connection);

    int listener_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, CannedResponse> responses_;
    std::vector<ReceivedRequest> requests_;
};

// Runs the main-thread queue until `done` holds or `limit` passes; true when done.
bool pumpMainThreadUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testsupport

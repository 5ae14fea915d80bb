/*
 * Serves canned HTTP replies on the loopback interface and keeps a record of what was asked. start
 * opens the sockets and launches one thread, which takes connections one at a time in serve and
 * answers a single request on each in handle. Replies and recorded requests are shared with the
 * calling thread under mutex_. stop wakes the thread through a pipe and joins it before closing
 * the descriptors. pumpMainThreadUntil stands apart: it runs queued main-thread work while a
 * caller waits for a result.
 */
#include "support/platform_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "engine/base/MainThreadQueue.h"

namespace testsupport {
namespace {

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// send may take only part of the data, so the loop carries on from the count sent. MSG_NOSIGNAL
// turns a connection closed by the client into an error return, where SIGPIPE would end the
// process.
void sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

std::string lower(std::string text) {
    // Read as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

bool LoopbackHttpServer::start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        // Closes whatever was opened before the failing step; the thread has not started, so there
        // is nothing to join.
        stop();
        return false;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void LoopbackHttpServer::stop() {
    if (thread_.joinable()) {
        // poll waits without a timeout, so a byte in the pipe is what ends it.
        char wake = 1;
        (void)::write(wakePipe_[1], &wake, 1);
        thread_.join();
    }
    // Closed after the join, as the thread polls these descriptors. Setting them to -1 makes a
    // second stop, such as the destructor's, do nothing.
    for (int* fd : {&listener_, &wakePipe_[0], &wakePipe_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

std::string LoopbackHttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void LoopbackHttpServer::setResponse(const std::string& target, CannedResponse response) {
    std::lock_guard lock(mutex_);
    responses_[target] = std::move(response);
}

std::vector<ReceivedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::serve() {
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // A failed poll, for instance one interrupted by a signal, is tried again.
        if (::poll(waits, 2, -1) < 0) continue;
        // Checked before the listener, so a stop wins over a connection that is still waiting.
        if (waits[1].revents) return;
        if (waits[0].revents & POLLIN) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                handle(connection);
                ::close(connection);
            }
        }
    }
}

void LoopbackHttpServer::handle(int connection) {
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    // The header block may arrive in several pieces, so the whole buffer is searched again after
    // each read.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        data.append(buffer, static_cast<size_t>(n));
    }

    ReceivedRequest request;
    size_t lineEnd = data.find("\r\n");
    const std::string requestLine = data.substr(0, lineEnd);
    size_t firstSpace = requestLine.find(' ');
    size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    request.method = requestLine.substr(0, firstSpace);
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, giving the 6 characters "/a?x=1".
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    for (size_t at = lineEnd + 2; at < headerEnd;) {
        size_t end = data.find("\r\n", at);
        const std::string line = data.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            // Names are stored in lower case, so lookups do not depend on the client's spelling; a
            // repeated header keeps its last value.
            request.headers[lower(line.substr(0, colon))] = valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        at = end + 2;
    }
    size_t bodyLength = request.headers.contains("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    // The last read may have brought part of the body along; the loop below fetches the rest.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < bodyLength) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.body.append(buffer, static_cast<size_t>(n));
    }

    CannedResponse response{404, "not found", {}};
    {
        std::lock_guard lock(mutex_);
        auto found = responses_.find(request.target);
        // An exact target wins; otherwise the query is dropped, so "/a?x=1" falls back to the
        // reply set for "/a".
        if (found == responses_.end()) found = responses_.find(request.target.substr(0, request.target.find('?')));
        if (found != responses_.end()) response = found->second;
        // Recorded before the reply goes out, so a client holding its reply can already find the
        // request in requests().
        requests_.push_back(request);
    }
    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& header : response.headers) reply += header + "\r\n";
    reply += "\r\n" + response.body;
    sendAll(connection, reply);
}

bool pumpMainThreadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        engine::MainThreadQueue::runPending();
        if (done()) return true;
        // Tested after done, so even a zero limit gives the queue one run and the condition one
        // check.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace testsupport

#pragma once

// Listeners for the server tests on 127.0.0.1: one that tells whether
// anything connected to it, so a test sees that a password went nowhere,
// and the server the tests' fake servers are made of.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace lorvane::test {

// A socket of `type` (SOCK_STREAM, with SOCK_NONBLOCK or not) listening on
// 127.0.0.1 at a port the system picks, which `port` gets; -1 when there is
// none.
inline int listenOnLoopback(int& port, int type = SOCK_STREAM) {
  const int fd = ::socket(AF_INET, type, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// A listener on 127.0.0.1 that tells whether anything connected to it.
class LoopbackListener {
 public:
  LoopbackListener() { fd_ = listenOnLoopback(port_, SOCK_STREAM | SOCK_NONBLOCK); }
  ~LoopbackListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  int port() const { return port_; }
  bool reached() const {
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK);
    if (client < 0) return false;
    ::close(client);
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A server on 127.0.0.1 that serves each client with `serve`, one at a
// time on a thread of its own, and keeps what the last one did (a T). A
// client waits no longer than five seconds for an answer from it.
template <class T>
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<T(int client)> serve) : serve_(std::move(serve)) {
    fd_ = listenOnLoopback(port_);
    if (fd_ >= 0) thread_ = std::thread([this] { run(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // Forgets the clients before.
  void forget() {
    const std::lock_guard<std::mutex> lock(mutex_);
    last_.reset();
  }
  // The last client since forget(), once it is done (a few seconds at
  // most); none if no client connected.
  std::optional<T> last() const {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait_for(lock, std::chrono::seconds(8), [this] { return last_.has_value(); });
    return last_;
  }
  // Whether a client has come since forget(), at once. A client is noted
  // before its connection closes, so one that failed for want of an answer
  // has been noted.
  bool reached() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return last_.has_value();
  }

 private:
  void run() {
    while (!stopping_) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      timeval limit{5, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      T seen = serve_(client);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        last_ = std::move(seen);
      }
      ::close(client);
      done_.notify_all();
    }
  }

  const std::function<T(int client)> serve_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable done_;
  std::optional<T> last_;
};

}  // namespace lorvane::test

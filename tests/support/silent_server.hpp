#pragma once
// A peer that never answers: a TCP port on 127.0.0.1 that keeps the first `silent`
// connections open without a word until it is destroyed, and closes every later one at
// once. Requests to it either wait for ever or fail straight away.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "loopback_listener.hpp"

namespace zolva::test {

class SilentServer {
 public:
  explicit SilentServer(std::size_t silent) : silent_(silent) {
    listener_ = listen_on_loopback(128, port_);
    if (listener_ < 0) ADD_FAILURE() << "the silent server could not listen";
    acceptor_ = std::thread([this] { accept_all(); });
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() {
    shutdown(listener_, SHUT_RDWR);  // ends the blocked accept()
    acceptor_.join();
    close(listener_);
    for (const int connection : held_) close(connection);
  }

  // "https://127.0.0.1:<port><path>"
  std::string url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  // Whether `count` connections have come in; gives up after a minute, which only a peer
  // that never connects takes.
  bool wait_for_connections(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::minutes(1), [&] { return connections_ >= count; });
  }

 private:
  void accept_all() {
    for (;;) {
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      std::lock_guard lock(mutex_);
      if (held_.size() < silent_) {
        held_.push_back(connection);
      } else {
        close(connection);
      }
      ++connections_;
      arrived_.notify_all();
    }
  }

  std::size_t silent_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::size_t connections_ = 0;
  std::vector<int> held_;
};

}  // namespace zolva::test

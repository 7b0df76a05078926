// Peak memory of an update download: the updater holds the whole package in one buffer that
// grows as pieces arrive, so the peak is a multiple of the package size. This downloads
// packages of several sizes from a loopback HTTP server with the updater's own download path
// and prints the peak resident set against the package size. Measured, never asserted.
//
// usage: download_memory_bench [SIZE_MIB ...]   (default: 10 50 100)
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../support/loopback_listener.hpp"
#include "shell/update/update_check.hpp"
#include "shell/update/update_install.hpp"

namespace {

constexpr std::size_t kMebibyte = 1024 * 1024;
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kMaxRequestHead = 8 * 1024;
constexpr std::array<std::size_t, 3> kDefaultSizesMib = {10, 50, 100};
constexpr std::size_t kMaxSizeMib = 16384;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "download_memory_bench: %s\n", what.c_str());
  std::exit(1);
}

[[noreturn]] void fail_errno(const std::string& what) {
  fail(what + ": " + std::strerror(errno));
}

bool send_all(int connection, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// The byte count asked for by "GET /<bytes> HTTP/1.1", or none for any other request.
std::optional<std::size_t> requested_size(std::string_view head) {
  constexpr std::string_view kPrefix = "GET /";
  if (!head.starts_with(kPrefix)) return std::nullopt;
  head.remove_prefix(kPrefix.size());
  std::size_t size = 0;
  const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), size);
  if (error != std::errc() || !std::string_view(end, 1).starts_with(' ')) return std::nullopt;
  return size;
}

std::optional<std::size_t> read_request(int connection) {
  std::string head;
  std::array<char, 1024> buffer{};
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
    const ssize_t received = recv(connection, buffer.data(), buffer.size(), 0);
    if (received <= 0) return std::nullopt;
    head.append(buffer.data(), static_cast<std::size_t>(received));
  }
  return requested_size(head);
}

// Streams the body from one small chunk, so the server adds next to nothing to the
// process's memory.
void answer(int connection) {
  const auto size = read_request(connection);
  if (!size) {
    const std::string_view refusal =
        "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    send_all(connection, refusal.data(), refusal.size());
    return;
  }
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Content-Length: " +
      std::to_string(*size) + "\r\nConnection: close\r\n\r\n";
  if (!send_all(connection, head.data(), head.size())) return;
  static const std::vector<char> chunk(kChunkSize, 'z');
  for (std::size_t left = *size; left > 0;) {
    const std::size_t piece = std::min(left, chunk.size());
    if (!send_all(connection, chunk.data(), piece)) return;
    left -= piece;
  }
}

// A plain HTTP server on 127.0.0.1 that answers GET /<bytes> with that many bytes, one
// connection at a time, on a thread of its own.
class PackageServer {
 public:
  PackageServer() {
    listener_ = zolva::test::listen_on_loopback(4, port_);
    if (listener_ < 0) fail_errno("cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { serve(); });
  }

  PackageServer(const PackageServer&) = delete;
  PackageServer& operator=(const PackageServer&) = delete;

  ~PackageServer() {
    shutdown(listener_, SHUT_RDWR);  // wakes the accept() the thread waits in
    thread_.join();
    close(listener_);
  }

  std::string url_for(std::size_t bytes) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(bytes);
  }

 private:
  void serve() const {
    for (;;) {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;  // shut down
      answer(connection);
      close(connection);
    }
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// A field of /proc/self/status in KiB, e.g. "VmHWM".
std::size_t status_kib(std::string_view field) {
  const std::string prefix = std::string(field) + ":";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(prefix)) continue;
    const auto digits = line.find_first_of("0123456789");
    std::size_t kib = 0;
    if (digits != std::string::npos) {
      std::from_chars(line.data() + digits, line.data() + line.size(), kib);
    }
    return kib;
  }
  fail("no " + prefix + " line in /proc/self/status");
}

// Lowers the peak resident set to the current one, so each download's peak is its own.
void reset_peak() {
  std::ofstream clear_refs("/proc/self/clear_refs");
  clear_refs << "5";
  clear_refs.flush();
  if (!clear_refs) fail("cannot reset the peak resident set through /proc/self/clear_refs");
}

std::size_t download(const PackageServer& server, std::size_t bytes) {
  zolva::shell::UpdateOffer offer;
  offer.download_url = server.url_for(bytes);
  auto package = zolva::shell::download_package(offer);
  if (!package) fail("download failed: " + package.error().text);
  if (package->size() != bytes) {
    fail("download of " + std::to_string(bytes) + " bytes brought " +
         std::to_string(package->size()));
  }
  return package->capacity();
}

std::vector<std::size_t> sizes_from(int argc, char** argv) {
  if (argc < 2) return {kDefaultSizesMib.begin(), kDefaultSizesMib.end()};
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string_view text = argv[i];
    std::size_t mib = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mib);
    if (error != std::errc() || end != text.data() + text.size() || mib == 0 || mib > kMaxSizeMib) {
      fail("not a package size in MiB (1 to " + std::to_string(kMaxSizeMib) +
           "): " + std::string(text));
    }
    sizes.push_back(mib);
  }
  return sizes;
}

double to_mib(std::size_t kib) {
  return static_cast<double>(kib) / 1024.0;
}

// One row of the table, measured in a fresh process: what one download leaves behind in the
// allocator would otherwise be charged to the next.
void print_measurement(std::size_t mib) {
  PackageServer server;
  // A first small download loads and sets up the HTTP library, so that its one-time cost is
  // not charged to the package.
  download(server, kMebibyte);
  reset_peak();
  const std::size_t before_kib = status_kib("VmRSS");
  const std::size_t capacity = download(server, mib * kMebibyte);
  const std::size_t peak_kib = status_kib("VmHWM");
  const double growth = to_mib(peak_kib - std::min(peak_kib, before_kib));
  std::printf("%14zu %16.1f %11.1f %13.1f %15.2f %17.1f\n", mib, to_mib(before_kib),
              to_mib(peak_kib), growth, growth / static_cast<double>(mib),
              static_cast<double>(capacity) / static_cast<double>(kMebibyte));
}

// Forks before any thread exists, so the child starts as a plain copy of this process.
bool measure_in_child(std::size_t mib) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) fail_errno("cannot start a measuring process");
  if (child == 0) {
    print_measurement(mib);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) fail_errno("lost the measuring process");
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::size_t> sizes = sizes_from(argc, argv);
  std::printf("%14s %16s %11s %13s %15s %17s\n", "package (MiB)", "resident before", "peak (MiB)",
              "growth (MiB)", "growth/package", "buffer cap (MiB)");
  for (const std::size_t mib : sizes) {
    if (!measure_in_child(mib)) return 1;
  }
  return 0;
}

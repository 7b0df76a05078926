/*
 * Connects to the running copy's Unix socket, writes one encoded frame and waits for a one-byte
 * answer, with sending and reading sharing one deadline. The socket is non-blocking, so a send or
 * recv that would block waits in poll until the socket is ready or the deadline passes. A failed
 * connect gives no_endpoint; oversized data, a failed send, a closed connection, a timeout or any
 * answer other than kAnswerTrue gives no_answer.
 */
#include "platform/gtk/handover_sender.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "platform/gtk/handover_frame.hpp"
#include "platform/gtk/runtime_folder.hpp"
#include "platform/gtk/unique_fd.hpp"
#include "platform/gtk/unix_address.hpp"

namespace zolva::platform::gtk {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or the deadline passes.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  while (true) {
    // Rounding up keeps a deadline 0.4 ms away as 1 ms instead of 0, which would end the wait
    // early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    // poll takes an int; a 90 s wait polls 60000 ms, then the loop recomputes the remaining 30000.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

UniqueFd connect_to(const std::string& endpoint_name) {
  auto path = runtime_file(endpoint_name);
  if (!path) return {};
  const auto address = unix_address(*path);
  if (!address) return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd || ::connect(fd.get(), as_socket_address(*address), sizeof(*address)) != 0) return {};
  return fd;
}

bool send_all(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a peer that has closed into an EPIPE failure instead of SIGPIPE.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno == EAGAIN && wait_for(fd, POLLOUT, deadline)) continue;
    return false;
  }
  return true;
}

bool answered_true(int fd, Clock::time_point deadline) {
  while (wait_for(fd, POLLIN, deadline)) {
    char answer = 0;
    const ssize_t count = ::recv(fd, &answer, 1, 0);
    if (count == 1) return answer == kAnswerTrue;
    // A count of 0 means the running copy closed without answering.
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) return false;
  }
  return false;
}

}  // namespace

HandoverOutcome send_handover_to(const std::string& endpoint_name, std::uint32_t kind,
                                 std::string_view data, std::chrono::milliseconds timeout) {
  const UniqueFd fd = connect_to(endpoint_name);
  if (!fd) return HandoverOutcome::no_endpoint;
  // The running copy would drop it unread.
  if (data.size() > kMaxFrameData) return HandoverOutcome::no_answer;
  // Time spent sending shortens the wait for the answer.
  const auto deadline = Clock::now() + timeout;
  const bool delivered =
      send_all(fd.get(), encode_frame(kind, data), deadline) && answered_true(fd.get(), deadline);
  return delivered ? HandoverOutcome::delivered : HandoverOutcome::no_answer;
}

}  // namespace zolva::platform::gtk

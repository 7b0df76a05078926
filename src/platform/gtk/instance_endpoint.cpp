#include "platform/gtk/instance_endpoint.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/main_thread.hpp"
#include "platform/gtk/glib_handles.hpp"
#include "platform/gtk/handover_frame.hpp"
#include "platform/gtk/runtime_folder.hpp"
#include "platform/gtk/unique_fd.hpp"
#include "platform/gtk/unix_address.hpp"

namespace zolva::platform::gtk {

namespace {

// A later start that connects but never finishes its message is cut off after this; it
// gives up itself after the same time.
constexpr guint kConnectionLifetimeSeconds = 10;
// Connections beyond this many at once are closed unread.
constexpr std::size_t kMaxConnections = 16;

std::string os_error(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// An invalid descriptor when another holder has the lock.
Result<UniqueFd> take_lock(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return base::fail(os_error("cannot open", path));
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return fd;
  if (errno == EWOULDBLOCK) return UniqueFd();
  return base::fail(os_error("cannot lock", path));
}

Result<UniqueFd> listen_at(const std::filesystem::path& path) {
  const auto address = unix_address(path);
  if (!address) return base::fail("path too long for a socket: " + path.string());
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return base::fail(os_error("cannot make a socket for", path));
  // We hold the lock, so a socket file left there belongs to a copy that is gone.
  ::unlink(path.c_str());
  if (::bind(fd.get(), as_socket_address(*address), sizeof(*address)) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
    return base::fail(os_error("cannot listen at", path));
  }
  return fd;
}

class InstanceEndpoint final : public InstanceClaim {
 public:
  InstanceEndpoint(UniqueFd lock, std::filesystem::path socket_path, UniqueFd listener,
                   HandoverReceiver on_message)
      : lock_(std::move(lock)),
        socket_path_(std::move(socket_path)),
        listener_(std::move(listener)),
        on_message_(std::move(on_message)),
        listener_watch_(g_unix_fd_add(listener_.get(), G_IO_IN, &on_listener_ready, this)) {}

  // The socket file goes before the lock, so the next copy never finds a stale one of ours.
  ~InstanceEndpoint() override {
    connections_.clear();
    listener_watch_ = {};
    ::unlink(socket_path_.c_str());
  }

 private:
  struct Connection {
    InstanceEndpoint* endpoint = nullptr;
    UniqueFd fd;
    std::string received;
    SourceId watch;
    SourceId deadline;
  };

  void accept_all();
  void read(Connection& connection);
  void finish(Connection& connection, FrameProgress progress);
  std::unique_ptr<Connection> take(Connection& connection);

  static gboolean on_listener_ready(gint, GIOCondition, gpointer self);
  static gboolean on_connection_ready(gint, GIOCondition, gpointer connection);
  static gboolean on_deadline(gpointer connection);

  UniqueFd lock_;
  std::filesystem::path socket_path_;
  UniqueFd listener_;
  HandoverReceiver on_message_;
  SourceId listener_watch_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

void InstanceEndpoint::accept_all() {
  while (true) {
    UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!fd && errno == EINTR) continue;
    if (!fd) return;
    if (connections_.size() >= kMaxConnections) continue;  // closed unread
    auto connection = std::make_unique<Connection>();
    connection->endpoint = this;
    connection->watch =
        SourceId(g_unix_fd_add(fd.get(), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
                               &on_connection_ready, connection.get()));
    connection->deadline =
        SourceId(g_timeout_add_seconds(kConnectionLifetimeSeconds, &on_deadline, connection.get()));
    connection->fd = std::move(fd);
    connections_.push_back(std::move(connection));
  }
}

void InstanceEndpoint::read(Connection& connection) {
  char buffer[4096];
  while (true) {
    const ssize_t count = ::recv(connection.fd.get(), buffer, sizeof(buffer), 0);
    if (count > 0) {
      connection.received.append(buffer, static_cast<std::size_t>(count));
      const FrameProgress state = frame_progress(connection.received);
      if (state != FrameProgress::partial) return finish(connection, state);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // the rest comes later
    } else {
      take(connection);  // gone before its message was whole: nothing to answer
      return;
    }
  }
}

// Windows answers a hand-over once it has been handled, and so do we. The handler may
// end this endpoint, so after it only the connection, now owned here, is touched.
void InstanceEndpoint::finish(Connection& connection, FrameProgress state) {
  const std::unique_ptr<Connection> owned = take(connection);
  if (state == FrameProgress::complete) {
    const FrameHeader header = decode_frame_header(owned->received);
    const HandoverReceiver on_message = on_message_;
    if (on_message)
      on_message(header.kind, owned->received.substr(kFrameHeaderSize, header.length));
  }
  ::send(owned->fd.get(), &kAnswerTrue, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::unique_ptr<InstanceEndpoint::Connection> InstanceEndpoint::take(Connection& connection) {
  const auto found =
      std::ranges::find(connections_, &connection, &std::unique_ptr<Connection>::get);
  std::unique_ptr<Connection> owned = std::move(*found);
  connections_.erase(found);
  return owned;
}

gboolean InstanceEndpoint::on_listener_ready(gint, GIOCondition, gpointer self) {
  static_cast<InstanceEndpoint*>(self)->accept_all();
  return G_SOURCE_CONTINUE;
}

gboolean InstanceEndpoint::on_connection_ready(gint, GIOCondition, gpointer data) {
  auto& connection = *static_cast<Connection*>(data);
  connection.endpoint->read(connection);
  return G_SOURCE_CONTINUE;  // removed with the connection, if that is closed
}

gboolean InstanceEndpoint::on_deadline(gpointer data) {
  auto& connection = *static_cast<Connection*>(data);
  connection.endpoint->take(connection);
  return G_SOURCE_CONTINUE;  // removed with the connection
}

}  // namespace

Result<std::unique_ptr<InstanceClaim>> claim_instance_endpoint(const std::string& lock_name,
                                                               const std::string& endpoint_name,
                                                               HandoverReceiver on_message) {
  base::assert_main_thread();
  auto lock_path = ZOLVA_TRY(runtime_file(lock_name));
  auto socket_path = ZOLVA_TRY(runtime_file(endpoint_name));
  auto lock = ZOLVA_TRY(take_lock(lock_path));
  if (!lock) return std::unique_ptr<InstanceClaim>();
  auto listener = ZOLVA_TRY(listen_at(socket_path));
  return std::make_unique<InstanceEndpoint>(std::move(lock), std::move(socket_path),
                                            std::move(listener), std::move(on_message));
}

}  // namespace zolva::platform::gtk

// One running copy: the lock, the hand-over socket and both of its ends, in a runtime
// folder of the test's own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "../support/temp_folder.hpp"
#include "gtk_bus_fixture.hpp"
#include "platform/gtk/handover_frame.hpp"
#include "platform/gtk/handover_sender.hpp"
#include "platform/gtk/instance_endpoint.hpp"
#include "platform/gtk/runtime_folder.hpp"
#include "platform/gtk/unique_fd.hpp"
#include "platform/gtk/unix_address.hpp"

namespace zolva::platform::gtk {
namespace {

using namespace test_bus;

// Both names are single file names, placed in the runtime folder that SetUp points at the test's
// own folder.
constexpr char kLock[] = "com.zolvamo.desktop-sim";
constexpr char kEndpoint[] = "com.zolvamo.desktop-siw";

struct Message {
  std::uint32_t kind;
  std::string data;
  // The defaulted == lets whole vectors of received messages be compared.
  friend bool operator==(const Message&, const Message&) = default;
};

// Connects without the hand-over sender so tests can write broken frames. Failure is reported by
// EXPECT, since a gtest ASSERT cannot be used in a function that returns a value.
UniqueFd connect_raw(const std::filesystem::path& path) {
  const auto address = unix_address(path);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  EXPECT_EQ(::connect(fd.get(), as_socket_address(*address), sizeof(*address)), 0);
  return fd;
}

// A bound socket: left listening, or closed at once as a crashed copy leaves it behind.
UniqueFd bind_socket(const std::filesystem::path& path) {
  // Binds without listening. When the caller drops the descriptor at once, the socket file stays
  // on disk but accepts no connection, as after a crash.
  const auto address = unix_address(path);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  EXPECT_EQ(::bind(fd.get(), as_socket_address(*address), sizeof(*address)), 0);
  return fd;
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  // The last argument 1 overwrites any value the environment already has, so every claim and send
  // lands in the temporary folder.
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1); }

  // An error means the claim failed. A successful but empty pointer means another claim holds the
  // lock, as the first test shows.
  Result<std::unique_ptr<InstanceClaim>> claim() {
    return claim_instance_endpoint(kLock, kEndpoint, [this](std::uint32_t kind, std::string data) {
      received_.push_back({kind, std::move(data)});
    });
  }

  // Sends from another thread, as a later start would, while this one runs the main loop.
  HandoverOutcome hand_over(std::uint32_t kind, std::string data,
                            std::chrono::milliseconds timeout = 10s) {
    // The sender waits for an answer that the endpoint gives only while this thread runs the main
    // loop. Sending here directly would wait for the full timeout with nothing served.
    auto sent = std::async(std::launch::async,
                           [&] { return send_handover_to(kEndpoint, kind, data, timeout); });
    // Loops five seconds past the send's own timeout, so the sender always finishes first and
    // get() does not block.
    run_until([&] { return sent.wait_for(0s) == std::future_status::ready; }, timeout + 5s);
    return sent.get();
  }

  test::TempFolder temp_;
  const std::filesystem::path folder_ = temp_.path();
  std::vector<Message> received_;
};

TEST_F(SingleInstanceTest, OnlyOneClaimHoldsTheLockAtATime) {
  auto first = claim();
  ASSERT_TRUE(first) << first.error().text;
  // Two levels: the Result succeeded, and the pointer inside is non-null, so this claim holds the
  // lock.
  ASSERT_TRUE(*first);
  auto second = claim();
  ASSERT_TRUE(second) << second.error().text;
  EXPECT_FALSE(*second);

  // Dropping the claim releases the lock, so the third claim gets it.
  first->reset();
  auto third = claim();
  ASSERT_TRUE(third) << third.error().text;
  EXPECT_TRUE(*third);
}

TEST_F(SingleInstanceTest, HandOversOfEveryKindReachTheRunningCopyAndAreAnsweredTrue) {
  auto claimed = claim();
  ASSERT_TRUE(claimed && *claimed);
  struct Case {
    std::uint32_t kind;
    std::string data;
  };
  // The cases carry data with embedded NULs unchanged and deliver a kind the endpoint does not
  // know. They include empty data and data of exactly kMaxFrameData bytes, the largest allowed.
  const Case cases[] = {
      {1543, std::string("/home/ana\0/usr/bin/zolva\0--x", 28)},
      {1542, std::string("/home/ana|a|b\0ignored", 21)},
      {1544, "unknown kind"},
      {1543, ""},
      {1543, std::string(kMaxFrameData, 'z')},
  };
  for (const Case& c : cases) {
    // received_ is cleared each round, so each check sees only that case's message.
    received_.clear();
    EXPECT_EQ(hand_over(c.kind, c.data), HandoverOutcome::delivered) << c.kind;
    EXPECT_EQ(received_, (std::vector<Message>{{c.kind, c.data}})) << c.kind;
  }
}

TEST_F(SingleInstanceTest, WithoutARunningCopyThereIsNoEndpoint) {
  EXPECT_EQ(send_handover_to(kEndpoint, 1543, "x", 1s), HandoverOutcome::no_endpoint);
  // A leftover socket file without a listener still counts as no running copy.
  bind_socket(folder_ / kEndpoint);
  EXPECT_EQ(send_handover_to(kEndpoint, 1543, "x", 1s), HandoverOutcome::no_endpoint);
}

TEST_F(SingleInstanceTest, AStaleSocketFileIsReplaced) {
  // The leftover file sits exactly where the claim must create its socket, so the claim has to get
  // past it.
  bind_socket(folder_ / kEndpoint);
  auto claimed = claim();
  ASSERT_TRUE(claimed && *claimed) << (claimed ? "" : claimed.error().text);
  EXPECT_EQ(hand_over(1543, "here"), HandoverOutcome::delivered);
  EXPECT_EQ(received_, (std::vector<Message>{{1543, "here"}}));

  struct stat info {};
  ASSERT_EQ(::lstat((folder_ / kEndpoint).c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The new socket is reachable only by its owner.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SingleInstanceTest, BrokenMessagesAreDroppedAndTheEndpointGoesOn) {
  auto claimed = claim();
  ASSERT_TRUE(claimed && *claimed);
  const auto path = folder_ / kEndpoint;

  // Too large to be a hand-over: answered TRUE, never handed on.
  const UniqueFd oversized = connect_raw(path);
  // Keeps the first four bytes of a real frame and replaces the rest of its eight-byte header with
  // a length the endpoint refuses as too large.
  const std::string header =
      encode_frame(1543, "").substr(0, 4) + std::string("\xff\xff\xff\x7f", 4);
  ASSERT_EQ(::send(oversized.get(), header.data(), header.size(), 0), 8);
  char answer = 0;
  // MSG_DONTWAIT keeps recv from blocking the main loop that the endpoint needs in order to
  // answer, so the read is polled.
  run_until([&] { return ::recv(oversized.get(), &answer, 1, MSG_DONTWAIT) == 1; });
  EXPECT_EQ(answer, kAnswerTrue);

  // Gone half-way through its header, and one that never finishes.
  const UniqueFd half_gone = connect_raw(path);
  // Both connections stay open while the later hand-over is served, so the endpoint must go on
  // serving new clients while others hang mid-frame.
  ASSERT_EQ(::send(half_gone.get(), "\x07\x06", 2, 0), 2);
  const UniqueFd unfinished = connect_raw(path);
  // Sends nine bytes, fewer than the whole encoded frame, so the frame never completes.
  ASSERT_EQ(::send(unfinished.get(), encode_frame(1543, "abc").substr(0, 9).data(), 9, 0), 9);
  // Gives the endpoint time to read the partial frames before the real hand-over.
  run_for(50ms);

  EXPECT_EQ(hand_over(1543, "after"), HandoverOutcome::delivered);
  EXPECT_EQ(received_, (std::vector<Message>{{1543, "after"}}));
}

TEST_F(SingleInstanceTest, ACopyThatNeverAnswersGivesNoAnswer) {
  // Listening, but never serviced: the hand-over waits in the queue.
  const UniqueFd listener = bind_socket(folder_ / kEndpoint);
  // The connection completes in the backlog, but nothing accepts or answers it. The sender
  // therefore gets no_answer after 100 ms, not no_endpoint.
  ASSERT_EQ(::listen(listener.get(), 4), 0);
  EXPECT_EQ(send_handover_to(kEndpoint, 1543, "x", 100ms), HandoverOutcome::no_answer);
}

TEST_F(SingleInstanceTest, NamesThatAreNotFileNamesAreRefused) {
  // The empty name, "." and ".." and a name containing a slash each fail the claim with the exact
  // message. The sender refuses them the same way, as no_endpoint.
  for (const char* name : {"", ".", "..", "a/b"}) {
    const auto claimed = claim_instance_endpoint(name, kEndpoint, nullptr);
    ASSERT_FALSE(claimed) << name;
    EXPECT_EQ(claimed.error().text, std::string("not a file name: ") + name);
    EXPECT_EQ(send_handover_to(name, 1543, "x", 1s), HandoverOutcome::no_endpoint) << name;
  }
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderAPrivateOneInTmpIsUsed) {
  ::unsetenv("XDG_RUNTIME_DIR");
  const auto folder = user_runtime_folder();
  ASSERT_TRUE(folder) << folder.error().text;
  EXPECT_EQ(*folder, "/tmp/zolva-" + std::to_string(::getuid()));
  struct stat info {};
  ASSERT_EQ(::stat(folder->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::getuid());
}

}  // namespace
}  // namespace zolva::platform::gtk

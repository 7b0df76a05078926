#include "bridge/call_ledger.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zolva::bridge {
namespace {

struct Answered {
  std::string to;
  bool ok;
  nlohmann::ordered_json value;
  bool repeat;
  friend bool operator==(const Answered&, const Answered&) = default;
};

class CallLedgerTest : public testing::Test {
 protected:
  // Admits a call with success id `id` (and failure id `error`) whose answers are recorded
  // under `to`; answers the function to answer it through, when it may run.
  std::optional<CallLedger::Answer> send(std::uint32_t id, std::string to,
                                         std::uint32_t error = 0) {
    IpcCall call;
    call.command = "update_info";
    call.callback = id;
    call.error = error;
    return ledger->admit(call, [this, to](IpcReply reply) {
      answers.push_back(
          {to, reply.ok, std::get<nlohmann::ordered_json>(reply.value), reply.repeat});
    });
  }

  std::shared_ptr<CallLedger> ledger = CallLedger::create();
  std::vector<Answered> answers;
};

TEST_F(CallLedgerTest, ARepeatWhileTheCallRunsGetsItsAnswer) {
  auto first = send(7, "request");
  ASSERT_TRUE(first);
  EXPECT_FALSE(send(7, "message"));
  EXPECT_FALSE(send(7, "second message"));
  EXPECT_TRUE(send(8, "another call"));
  EXPECT_TRUE(answers.empty());
  (*first)({true, nlohmann::ordered_json{{"version", "1.0.2"}}});
  const nlohmann::ordered_json value{{"version", "1.0.2"}};
  EXPECT_EQ(answers, (std::vector<Answered>{{"message", true, value, true},
                                            {"second message", true, value, true},
                                            {"request", true, value, false}}));
}

TEST_F(CallLedgerTest, ARepeatAfterTheCallFinishedRunsNothing) {
  auto first = send(7, "request");
  ASSERT_TRUE(first);
  (*first)({false, nlohmann::ordered_json("Command update_info not allowed by ACL")});
  answers.clear();
  EXPECT_FALSE(send(7, "message"));
  EXPECT_EQ(answers,
            (std::vector<Answered>{{"message", false, "Command update_info ran already", true}}));
}

// A settled call's ids are free again in the page, which may draw either of them for a new
// call; only the same pair of ids is the same call.
TEST_F(CallLedgerTest, ANewCallMayReuseOneOfASettledCallsIds) {
  auto first = send(7, "first", 8);
  ASSERT_TRUE(first);
  (*first)({true, nullptr});
  for (const auto& [id, error] : {std::pair{7u, 9u}, std::pair{10u, 8u}}) {
    auto next = send(id, "next", error);
    ASSERT_TRUE(next) << id << "/" << error;
    (*next)({true, nullptr});
  }
  EXPECT_FALSE(send(7, "repeat of the first", 8));
  EXPECT_EQ(answers.back(),
            (Answered{"repeat of the first", false, "Command update_info ran already", true}));
}

// Ids are forgotten only long after their call (a repeat comes at once, not thousands of
// calls later), so that a page open for days does not make the ledger grow without end.
TEST_F(CallLedgerTest, ForgetsOnlyOldIds) {
  constexpr std::uint32_t kLast = CallLedger::kRemembered;
  for (std::uint32_t id = 0; id <= kLast; ++id) {
    auto answer = send(id, "call");
    ASSERT_TRUE(answer) << id;
    (*answer)({true, nullptr});
  }
  EXPECT_FALSE(send(kLast, "repeat of the last"));
  EXPECT_FALSE(send(kLast - CallLedger::kRemembered / 2, "repeat of an older one"));
  EXPECT_TRUE(send(0, "the first, forgotten"));
}

}  // namespace
}  // namespace zolva::bridge

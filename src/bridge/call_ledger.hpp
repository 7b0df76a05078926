#pragma once
// The calls one document of a web view has sent, by their success and failure callback ids
// together, so that each runs at most once. The page frees a settled call's ids and may draw
// either of them again for a later call, but hardly both: together they are 64 random bits.
// A page whose request to the command protocol fails sends the same call again over the
// message channel; the shell may have got the request all the same, as when a navigation that
// began while the command ran cancelled it. Safe on any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bridge/ipc_call.hpp"

namespace zolva::bridge {

class CallLedger : public std::enable_shared_from_this<CallLedger> {
 public:
  // Any thread; called at most once.
  using Answer = std::function<void(IpcReply)>;

  // At most this many calls are kept, and at least the last half of them: the older half is
  // forgotten as new ones come. A call is sent again at once when its request fails, never
  // after thousands of other calls.
  static constexpr std::size_t kRemembered = 4096;

  // Held by shared pointer: the answers it hands out keep it.
  static std::shared_ptr<CallLedger> create();

  // The first time `call` comes, answers the function to answer it through: it hands the
  // reply to `answer`, and then to every repeat that came while the call ran, marked as a
  // repeat. A repeat runs nothing and answers none: while the first call runs, `answer`
  // waits for its reply; once it has finished, `answer` is called at once with the failure
  // "Command <name> ran already".
  std::optional<Answer> admit(const IpcCall& call, Answer answer);

 private:
  CallLedger() = default;
  // A call's success id and failure id in one number.
  using CallId = std::uint64_t;
  static CallId id_of(const IpcCall& call);

  bool seen(CallId id) const;
  void remember(CallId id);
  std::vector<Answer> finish(CallId id);

  mutable std::mutex mutex_;
  std::unordered_set<CallId> recent_;
  std::unordered_set<CallId> older_;
  // Calls still running, with the repeats that wait for their answer.
  std::unordered_map<CallId, std::vector<Answer>> running_;
};

}  // namespace zolva::bridge

/*
 * Runs each page call at most once. Under the mutex, admit sorts a call as a first run, a repeat
 * of a running call or a repeat of a finished one. The wrapper it returns for a first run later
 * removes the call from running_ through finish and answers the queued repeats before the first
 * caller.
 */
#include "bridge/call_ledger.hpp"

#include <string>
#include <utility>

namespace zolva::bridge {

std::shared_ptr<CallLedger> CallLedger::create() {
  return std::shared_ptr<CallLedger>(new CallLedger());
}

CallLedger::CallId CallLedger::id_of(const IpcCall& call) {
  return (CallId{call.callback} << 32) | call.error;
}

std::optional<CallLedger::Answer> CallLedger::admit(const IpcCall& call, Answer answer) {
  const CallId id = id_of(call);
  {
    std::lock_guard lock(mutex_);
    if (auto found = running_.find(id); found != running_.end()) {
      found->second.push_back(std::move(answer));
      return std::nullopt;
    }
    if (!seen(id)) {
      remember(id);
      running_.emplace(id, std::vector<Answer>{});
      // Repeats get a copy of the reply marked as a repeat before the original is moved to the
      // first caller.
      return [self = shared_from_this(), id, answer = std::move(answer)](IpcReply reply) {
        auto repeats = self->finish(id);
        if (!repeats.empty()) {
          IpcReply repeated = reply;
          repeated.repeat = true;
          for (const auto& repeat : repeats) repeat(repeated);
        }
        answer(std::move(reply));
      };
    }
  }
  // Reached only for a call already seen and no longer running; the failure is answered after the
  // lock is released, so an answer that calls into the ledger again cannot block on the mutex this
  // call held.
  answer({false, nlohmann::ordered_json("Command " + call.command + " ran already"), true});
  return std::nullopt;
}

bool CallLedger::seen(CallId id) const {
  return recent_.contains(id) || older_.contains(id);
}

void CallLedger::remember(CallId id) {
  // When recent_ already holds 2048 ids it becomes older_, dropping the previous older_, and the
  // new id starts a fresh recent_; at most 4096 ids are known.
  if (recent_.size() >= kRemembered / 2) older_ = std::exchange(recent_, {});
  recent_.insert(id);
}

std::vector<CallLedger::Answer> CallLedger::finish(CallId id) {
  std::lock_guard lock(mutex_);
  auto found = running_.find(id);
  if (found == running_.end()) return {};
  auto repeats = std::move(found->second);
  running_.erase(found);
  return repeats;
}

}  // namespace zolva::bridge

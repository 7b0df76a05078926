/*
 * Keeps a command's reply state in a shared Pending, so every copy of an Invoke answers through
 * one callback. An atomic flag lets the first reply through and drops the rest. When the last copy
 * goes without any reply, its destructor sends a failure instead.
 */
#include "framework/invoke.hpp"

#include <atomic>
#include <string>
#include <utility>

namespace zolva::framework {

struct Invoke::Pending {
  Answer answer;
  std::string command;
  std::atomic<bool> answered{false};

  Pending(Answer to, std::string name) : answer(std::move(to)), command(std::move(name)) {}
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

  void reply(bridge::IpcReply reply) {
    // exchange tests and claims the flag in one step, so two threads replying at once cannot both
    // call answer.
    if (answered.exchange(true)) return;
    answer(std::move(reply));
  }

  // Runs on the thread that drops the last copy; a failing answer must not end the program.
  ~Pending() {
    try {
      // Goes through reply, so nothing is sent if an answer already went out.
      reply({false, nlohmann::ordered_json("Command " + command + " ended without an answer")});
    } catch (...) {
    }
  }
};

Invoke::Invoke(bridge::IpcCall call, std::string window_label, Answer answer)
    : call_(std::move(call)),
      window_label_(std::move(window_label)),
      pending_(std::make_shared<Pending>(std::move(answer), call_.command)) {}

const nlohmann::json& Invoke::arguments() const {
  static const nlohmann::json kNone;
  const auto* json = std::get_if<nlohmann::json>(&call_.payload);
  // A payload that is not JSON gets the shared static null value.
  return json ? *json : kNone;
}

void Invoke::resolve(nlohmann::ordered_json value) const {
  reply({true, std::move(value)});
}

void Invoke::reject(std::string text) const {
  reply({false, nlohmann::ordered_json(std::move(text))});
}

void Invoke::reply(bridge::IpcReply reply) const {
  pending_->reply(std::move(reply));
}

}  // namespace zolva::framework

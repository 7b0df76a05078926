#pragma once
// One page command on its way to its handler. It is answered exactly once: later answers
// are ignored. Copies share the answer, so a handler may move it to another thread. When the
// last copy goes without an answer, the page gets the failure "Command <name> ended without
// an answer" rather than a call that never settles.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/ipc_call.hpp"

namespace zolva::framework {

class Invoke {
 public:
  // Any thread; called at most once.
  using Answer = std::function<void(bridge::IpcReply)>;

  Invoke(bridge::IpcCall call, std::string window_label, Answer answer);

  // The full name the page sent ("badge", "plugin:notification|notify").
  const std::string& command() const { return call_.command; }
  // The argument object; null when the page sent raw bytes.
  const nlohmann::json& arguments() const;
  const bridge::IpcCall& call() const { return call_; }
  // The window of the calling web view; every web view is labelled like its window.
  const std::string& window_label() const { return window_label_; }

  void resolve(nlohmann::ordered_json value) const;
  void reject(std::string text) const;
  void reply(bridge::IpcReply reply) const;

 private:
  struct Pending;
  bridge::IpcCall call_;
  std::string window_label_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace zolva::framework

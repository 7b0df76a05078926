#include "framework/invoke.hpp"

#include <atomic>

namespace zolva::framework {

struct Invoke::Pending {
  Answer answer;
  std::atomic<bool> answered{false};
};

Invoke::Invoke(bridge::IpcCall call, std::string window_label, Answer answer)
    : call_(std::move(call)),
      window_label_(std::move(window_label)),
      pending_(std::make_shared<Pending>(std::move(answer))) {}

const nlohmann::json& Invoke::arguments() const {
  static const nlohmann::json kNone;
  const auto* json = std::get_if<nlohmann::json>(&call_.payload);
  return json ? *json : kNone;
}

void Invoke::resolve(nlohmann::ordered_json value) const {
  reply({true, std::move(value)});
}

void Invoke::reject(std::string text) const {
  reply({false, nlohmann::ordered_json(std::move(text))});
}

void Invoke::reply(bridge::IpcReply reply) const {
  if (pending_->answered.exchange(true)) return;
  pending_->answer(std::move(reply));
}

}  // namespace zolva::framework

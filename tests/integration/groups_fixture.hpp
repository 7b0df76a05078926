#pragma once
// The framework's command groups as a page reaches them: each call goes through the
// application's router with the per-run key from a page of the service, and the answer
// and every channel message come back as JSON.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/set_up.hpp"
#include "shell/windows.hpp"
#include "shell_fixture.hpp"

namespace zolva::testing {

class GroupsFixture : public ShellFixture {
 protected:
  // A page that the grants let call every framework command from "main" and "doc-*".
  static constexpr const char* kServicePage = "http://127.0.0.1:8077";

  struct Answer {
    bool ok = false;
    nlohmann::json value;
  };

  void SetUp() override {
    ShellFixture::SetUp();
    build();
    ASSERT_TRUE(shell::set_up_shell(*app_).has_value());
    run_tasks();
  }

  // Sends `command` from the page in `window`; answers what the page would receive.
  Answer call(std::string command, nlohmann::json arguments = nlohmann::json::object(),
              std::string window = "main") {
    bridge::IpcCall ipc;
    ipc.command = std::move(command);
    // Fresh ids for every call, as a page draws them: a repeated id would not run again.
    ipc.callback = next_id_++;
    ipc.error = next_id_++;
    ipc.payload = std::move(arguments);
    ipc.invoke_key = app_->invoke_key();
    ipc.page_origin = kServicePage;
    std::optional<Answer> answer;
    int answers = 0;
    app_->route(std::move(ipc), std::move(window), [&](bridge::IpcReply reply) {
      ++answers;
      answer = Answer{reply.ok, json_of(reply)};
    });
    EXPECT_EQ(answers, 1) << "every command is answered exactly once";
    run_tasks();
    return answer.value_or(Answer{false, "(no answer)"});
  }

  // The value of a call that must succeed.
  nlohmann::json value(std::string command, nlohmann::json arguments = nlohmann::json::object(),
                       std::string window = "main") {
    auto answer = call(command, std::move(arguments), std::move(window));
    EXPECT_TRUE(answer.ok) << command << ": " << answer.value.dump();
    return answer.value;
  }

  // The rejection text of a call that must fail.
  std::string error(std::string command, nlohmann::json arguments = nlohmann::json::object(),
                    std::string window = "main") {
    auto answer = call(command, std::move(arguments), std::move(window));
    EXPECT_FALSE(answer.ok) << command << " answered " << answer.value.dump();
    return answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump();
  }

  std::shared_ptr<FakeWindow> open_popup(const std::string& label) {
    auto made = shell::build_window(*app_, label, shell::ExternalUrl{kServicePage});
    EXPECT_TRUE(made.has_value());
    run_tasks();
    return platform_->window(label);
  }

  // The messages that reached channel `id` in the page of `window` so far, in order.
  std::vector<nlohmann::json> channel(std::string_view window, std::uint32_t id) const {
    const std::string prefix =
        "window.__ZOLVA_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
    std::vector<nlohmann::json> messages;
    for (const auto& script : platform_->window(window)->scripts) {
      if (!script.starts_with(prefix)) continue;
      auto item =
          nlohmann::json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 1));
      if (item.contains("message")) messages.push_back(item["message"]);
    }
    return messages;
  }

  static std::string handler(std::uint32_t id) { return "__CHANNEL__:" + std::to_string(id); }

  void run_tasks() {
    while (!platform_->tasks.empty()) platform_->run_one_task();
  }

 private:
  static nlohmann::json json_of(const bridge::IpcReply& reply) {
    return std::visit(
        [](const auto& value) -> nlohmann::json {
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bridge::Bytes>) {
            return nlohmann::json(value);
          } else {
            return nlohmann::json::parse(nlohmann::ordered_json(value).dump());
          }
        },
        reply.value);
  }

  std::uint32_t next_id_ = 1;
};

}  // namespace zolva::testing

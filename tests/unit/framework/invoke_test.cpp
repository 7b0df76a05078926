/*
 * Checks that an invoke answers its caller exactly once. A handler may resolve, reject, do nothing
 * or copy the invoke; the first answer wins and later ones are dropped. If no copy has answered by
 * the time the last copy is destroyed, a rejection naming the command is sent. The tests record
 * each answer through the reply callback given to Invoke.
 */
#include "framework/invoke.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zolva::framework {
namespace {

// One reply as the callback saw it: whether it succeeded, and its JSON value. The two are compared
// as a whole.
struct Recorded {
  bool ok;
  nlohmann::ordered_json value;
  friend bool operator==(const Recorded&, const Recorded&) = default;
};

// An invoke of `command` whose answers land in `answers`.
Invoke make_invoke(std::vector<Recorded>& answers, std::string command = "badge") {
  bridge::IpcCall call;
  call.command = std::move(command);
  return Invoke(std::move(call), "main", [&answers](bridge::IpcReply reply) {
    // std::get reads the reply value as ordered JSON and throws if the reply holds another
    // alternative.
    answers.push_back({reply.ok, std::get<nlohmann::ordered_json>(reply.value)});
  });
}

TEST(Invoke, IsAnsweredOnceWhateverTheHandlerDoes) {
  const Recorded dropped{false, "Command plugin:app|name ended without an answer"};
  struct Case {
    const char* handler;
    void (*run)(const Invoke&);
    std::vector<Recorded> answers;
  };
  const std::vector<Case> cases = {
      {"answers", [](const Invoke& invoke) { invoke.resolve(7); }, {{true, 7}}},
      {"answers twice",
       [](const Invoke& invoke) {
         invoke.reject("first");
         invoke.resolve(1);
       },
       {{false, "first"}}},
      {"drops the call", [](const Invoke&) {}, {dropped}},
      {"keeps a copy it drops unanswered",
       [](const Invoke& invoke) { const Invoke copy = invoke; },
       {dropped}},
  };
  for (const Case& c : cases) {
    std::vector<Recorded> answers;
    {
      const Invoke invoke = make_invoke(answers, "plugin:app|name");
      c.run(invoke);
    }
    EXPECT_EQ(answers, c.answers) << c.handler;
  }
}

// A handler that hands the call to another thread answers from there, or, when that thread
// lets it go unanswered, the page still hears of it once the last copy is gone.
TEST(Invoke, ACopyOnAnotherThreadKeepsTheCallOpen) {
  for (const bool answer_there : {true, false}) {
    std::vector<Recorded> answers;
    std::optional<std::thread> worker;
    {
      const Invoke invoke = make_invoke(answers);
      worker.emplace([copy = invoke, answer_there] {
        if (answer_there) copy.resolve(nullptr);
      });
      // Joining first means the thread's copy is already destroyed here. When it sent no answer,
      // the outer copy alone still keeps the call open, so nothing may have arrived yet.
      worker->join();
      if (!answer_there) {
        EXPECT_TRUE(answers.empty()) << "answered while a copy was alive";
      }
    }
    const Recorded expected = answer_there
                                  ? Recorded{true, nullptr}
                                  : Recorded{false, "Command badge ended without an answer"};
    EXPECT_EQ(answers, std::vector<Recorded>{expected}) << answer_there;
  }
}

}  // namespace
}  // namespace zolva::framework

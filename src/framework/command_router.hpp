#pragma once
// How page commands reach their handlers: the transports, the key check, the grant check
// and the dispatch to a plug-in or to the program's own handler. The application owns one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "bridge/call_ledger.hpp"
#include "bridge/channel_protocol.hpp"
#include "bridge/command_check.hpp"
#include "bridge/ipc_call.hpp"
#include "framework/invoke.hpp"
#include "platform/platform.hpp"

namespace zolva::framework {

class App;

// Takes the program's own granted commands; answers whether it handled the call.
using CommandHandler = std::function<bool(App&, const Invoke&)>;

class CommandRouter {
 public:
  // `app` outlives the router; handlers get it with each call.
  CommandRouter(App& app, CommandHandler commands);
  CommandRouter(const CommandRouter&) = delete;
  CommandRouter& operator=(const CommandRouter&) = delete;

  // Main thread, once: takes the command scheme's requests from now on.
  void register_ipc();

  // Main thread: a call sent as a script message by the page of window `label`.
  void receive_message(const std::string& label, platform::ScriptMessage message);

  // Main thread: checks one page command and hands it to its handler, which answers it
  // through `answer`; a call without the per-run key is dropped unanswered, and one the
  // window's document has sent before does not run again.
  void route(bridge::IpcCall call, std::string window_label, Invoke::Answer answer);

  // Any thread: message `index` of a page's channel; it reaches the page on the main thread.
  void deliver_to_channel(std::string window_label, std::uint32_t channel_id, std::uint64_t index,
                          bridge::ChannelMessage message);

  // Main thread: the document window `label` showed is gone. Long channel messages kept for
  // it can no longer be fetched, and the calls it sent are its own.
  void forget_document(const std::string& label);

 private:
  void dispatch_command(const bridge::Dispatch& dispatch, const Invoke& invoke);
  void fetch_channel_message(const Invoke& invoke);
  std::shared_ptr<bridge::ChannelStore> channel_store(std::string_view label);
  std::shared_ptr<bridge::CallLedger> call_ledger(std::string_view label);

  App& app_;
  CommandHandler commands_;
  std::mutex mutex_;
  // Long channel messages waiting for their page to fetch them, per window.
  std::map<std::string, std::shared_ptr<bridge::ChannelStore>, std::less<>> channel_stores_;
  // The calls of the document each window shows, so that each runs once.
  std::map<std::string, std::shared_ptr<bridge::CallLedger>, std::less<>> call_ledgers_;
};

}  // namespace zolva::framework

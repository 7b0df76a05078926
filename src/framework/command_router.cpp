/*
 * CommandRouter takes page commands from two routes, requests on the IPC scheme and script
 * messages from a window, and sends both through route on the main thread. route drops calls that
 * lack this run's invoke key and lets the window's call ledger drop repeats. It then checks the
 * page origin against the permission grant table, serves channel fetches itself, and dispatches
 * everything else to the program's handler or the named plug-in. Each window has its own call
 * ledger and channel store, created on first use under mutex_ and dropped by forget_document.
 */
#include "framework/command_router.hpp"

#include "base/main_thread.hpp"
#include "base/url.hpp"
#include "bridge/ipc_message.hpp"
#include "bridge/ipc_protocol.hpp"
#include "framework/app.hpp"

namespace zolva::framework {

namespace {

platform::SchemeResponse to_platform(bridge::HttpAnswer answer) {
  platform::SchemeResponse response{answer.status, {}, std::move(answer.body)};
  for (auto& header : answer.headers) {
    response.headers.push_back({std::move(header.name), std::move(header.value)});
  }
  return response;
}

std::vector<bridge::HttpHeader> to_bridge(const std::vector<platform::Header>& headers) {
  std::vector<bridge::HttpHeader> converted;
  converted.reserve(headers.size());
  for (const auto& header : headers) converted.push_back({header.name, header.value});
  return converted;
}

}  // namespace

CommandRouter::CommandRouter(App& app, CommandHandler commands)
    : app_(app), commands_(std::move(commands)) {}

void CommandRouter::register_ipc() {
  app_.platform().register_scheme(
      std::string(bridge::kIpcScheme),
      [this](platform::SchemeRequest request, platform::SchemeResponder respond) {
        // The parse yields either an HttpAnswer, which is sent straight back without any call, or
        // an IpcCall.
        auto parsed = bridge::parse_ipc_request(request.method, request.uri,
                                                to_bridge(request.headers), request.body);
        if (auto* answer = std::get_if<bridge::HttpAnswer>(&parsed)) {
          respond(to_platform(std::move(*answer)));
          return;
        }
        auto call = std::get<bridge::IpcCall>(std::move(parsed));
        // The origin is copied before the call is moved, so the reply can still name it.
        std::string origin = call.page_origin;
        route(std::move(call), request.window_label,
              [respond = std::move(respond), origin = std::move(origin)](bridge::IpcReply reply) {
                respond(to_platform(bridge::ipc_answer(reply, origin)));
              });
      });
}

void CommandRouter::receive_message(const std::string& label, platform::ScriptMessage message) {
  auto call = bridge::parse_ipc_message(message.text, message.page_url);
  if (!call) return;  // malformed, or not from the document shown: nothing to answer
  // The answer text is built at once, and the reply to the script message is posted to the main
  // thread.
  auto answer = [this, reply = std::move(message.reply)](bridge::IpcReply outcome) {
    app_.platform().post_to_main([reply, text = bridge::message_answer(outcome)] { reply(text); });
  };
  route(std::move(*call), label, std::move(answer));
}

void CommandRouter::route(bridge::IpcCall call, std::string window_label, Invoke::Answer answer) {
  base::assert_main_thread();
  if (call.invoke_key != app_.invoke_key()) return;  // not from a page the bridge was put into
  auto admitted = call_ledger(window_label)->admit(call, std::move(answer));
  if (!admitted) return;  // sent before; the first call answers it
  answer = std::move(*admitted);
  // An origin that does not parse gets the same refusal text as a command the ACL refuses.
  auto page = base::parse_url(call.page_origin);
  if (!page) {
    answer({false, nlohmann::ordered_json("Command " + call.command + " not allowed by ACL")});
    return;
  }
  const auto decision =
      bridge::decide(*app_.config().permissions, call.command, *page, window_label, window_label);
  if (const auto* refused = std::get_if<bridge::Refused>(&decision)) {
    answer({false, nlohmann::ordered_json(refused->text)});
    return;
  }
  const Invoke invoke(std::move(call), std::move(window_label), std::move(answer));
  // Channel fetches are served here, after the permission check, and never reach a plug-in.
  if (invoke.command() == bridge::kChannelFetchCommand) {
    fetch_channel_message(invoke);
    return;
  }
  // Any decision that is not refused is read as a Dispatch here.
  dispatch_command(std::get<bridge::Dispatch>(decision), invoke);
}

void CommandRouter::dispatch_command(const bridge::Dispatch& dispatch, const Invoke& invoke) {
  // Own commands go to the program's handler. An absent handler or a false return means "not
  // found", and an exception becomes a failure answer.
  if (dispatch.name.kind == bridge::CommandKind::own) {
    bool handled = false;
    try {
      handled = commands_ && commands_(app_, invoke);
    } catch (const std::exception& fault) {
      invoke.reject("Command " + invoke.command() + " failed: " + fault.what());
      return;
    }
    if (!handled) invoke.reject("Command " + invoke.command() + " not found");
    return;
  }
  // The target is the first plug-in with that name in App's order.
  Plugin* target = app_.plugin(dispatch.name.plugin);
  if (target == nullptr) {
    invoke.reject("plugin " + dispatch.name.plugin + " not found");
    return;
  }
  CommandOutcome outcome = CommandOutcome::handled;
  try {
    outcome = target->handle_command(app_, dispatch.name.command, invoke);
  } catch (const std::exception& fault) {
    // A handler that trusted its arguments too far: the page gets an answer, the program
    // runs on.
    invoke.reject("invalid args for command `" + dispatch.name.command + "`: " + fault.what());
    return;
  }
  // Only not_found is rejected here; a handled command answers through the invoke itself.
  if (outcome == CommandOutcome::not_found) {
    invoke.reject("Command " + dispatch.name.command + " not found");
  }
}

void CommandRouter::fetch_channel_message(const Invoke& invoke) {
  auto channel = bridge::channel_id_of(invoke.call());
  if (!channel) {
    invoke.reject(channel.error().text);
    return;
  }
  auto message = channel_store(invoke.window_label())->fetch(*channel);
  if (!message) {
    invoke.reject(message.error().text);
    return;
  }
  // Bytes are sent as a raw reply, and JSON is resolved as a value.
  if (auto* bytes = std::get_if<bridge::Bytes>(&*message)) {
    invoke.reply({true, std::move(*bytes)});
  } else {
    invoke.resolve(std::get<nlohmann::json>(std::move(*message)));
  }
}

// Created on first use under the lock and returned as shared_ptr, so the caller keeps it even if
// forget_document erases the entry.
std::shared_ptr<bridge::CallLedger> CommandRouter::call_ledger(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto& ledger = call_ledgers_[std::string(label)];
  if (!ledger) ledger = bridge::CallLedger::create();
  return ledger;
}

std::shared_ptr<bridge::ChannelStore> CommandRouter::channel_store(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto& store = channel_stores_[std::string(label)];
  if (!store) store = std::make_shared<bridge::ChannelStore>();
  return store;
}

void CommandRouter::deliver_to_channel(std::string window_label, std::uint32_t channel_id,
                                       std::uint64_t index, bridge::ChannelMessage message) {
  // Posted to the main thread. The window is looked up at delivery time, and the message is
  // dropped if that window is gone; the store's script is then evaluated in the page.
  app_.platform().post_to_main([this, window_label = std::move(window_label), channel_id, index,
                                message = std::move(message)]() mutable {
    auto window = app_.window(window_label);
    if (!window) return;
    const std::string script =
        channel_store(window_label)->deliver(channel_id, index, std::move(message));
    window->evaluate_script(script);
  });
}

// Both are dropped together; the next call or delivery for the label creates fresh ones.
void CommandRouter::forget_document(const std::string& label) {
  std::lock_guard lock(mutex_);
  channel_stores_.erase(label);
  call_ledgers_.erase(label);
}

}  // namespace zolva::framework

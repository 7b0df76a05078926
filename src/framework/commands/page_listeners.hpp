#pragma once
// Listeners that pages registered for named events, each answering through a channel of
// the page that made it.
//
// A listener lives as long as the document that registered it. The web view reports that a
// new document is coming (`page_load_started`) before the new document can register
// anything, and that it has replaced the old one (`page_load_committed`) possibly after;
// so the listeners to drop at the commit are exactly those registered before the start.
// A start that ends in a download, with no commit, drops nothing.
//
// Threads: main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/commands/event_target.hpp"
#include "framework/page_channel.hpp"
#include "platform/window.hpp"

namespace zolva::framework {

struct PageListener {
  std::uint32_t id = 0;
  std::string page;  // the label of the window whose document registered it
  std::string event;
  EventTarget filter;
  std::shared_ptr<PageChannel> channel;
};

class PageListeners {
 public:
  // Answers the listener's id, unique within the run.
  std::uint32_t add(std::string page, std::string event, EventTarget filter,
                    std::shared_ptr<PageChannel> channel);

  // Only the page that registered a listener can remove it; answers whether one went.
  bool remove(std::string_view page, std::string_view event, std::uint32_t id);
  bool remove_by_channel(std::string_view page, std::string_view event, std::uint32_t channel);

  void page_load_started(const std::string& page);
  void page_load_committed(const std::string& page);
  void page_gone(std::string_view page);
  // Follows the documents of the window `page`: loads and its end.
  void follow(const std::string& page, platform::WindowEventKind kind);

  // The listeners of `event` that hear an event sent to `target`, oldest first.
  std::vector<const PageListener*> hearing(std::string_view event, const EventTarget& target) const;

  std::size_t size() const { return listeners_.size(); }

 private:
  std::uint32_t next_id_ = 1;
  std::vector<PageListener> listeners_;
  // Per page, the first id handed out after its latest load started.
  std::map<std::string, std::uint32_t, std::less<>> load_marks_;
};

}  // namespace zolva::framework

/*
 * Stores listeners in registration order, with ids from one counter, so ids also order them by
 * age. A load start records the next id to be handed out for that page. The commit then drops that
 * page's listeners with smaller ids, and a destroyed window drops all of its listeners. follow
 * routes window events to these three handlers.
 */
#include "framework/commands/page_listeners.hpp"

#include <algorithm>

namespace zolva::framework {

std::uint32_t PageListeners::add(std::string page, std::string event, EventTarget filter,
                                 std::shared_ptr<PageChannel> channel) {
  const std::uint32_t id = next_id_++;
  listeners_.push_back(
      {id, std::move(page), std::move(event), std::move(filter), std::move(channel)});
  return id;
}

bool PageListeners::remove(std::string_view page, std::string_view event, std::uint32_t id) {
  // Page, event and id must all match, so one page cannot remove another page's listener by its
  // id.
  return std::erase_if(listeners_, [&](const PageListener& listener) {
           return listener.id == id && listener.page == page && listener.event == event;
         }) > 0;
}

bool PageListeners::remove_by_channel(std::string_view page, std::string_view event,
                                      std::uint32_t channel) {
  return std::erase_if(listeners_, [&](const PageListener& listener) {
           // Listeners without a channel never match, and every match is removed.
           return listener.channel && listener.channel->id() == channel && listener.page == page &&
                  listener.event == event;
         }) > 0;
}

void PageListeners::page_load_started(const std::string& page) {
  // With ids 1 to 4 handed out, a start records 5. If the new document registers 5 and 6 before
  // the commit, the commit drops 1 to 4 and keeps 5 and 6. A second start before the commit moves
  // the mark later.
  load_marks_[page] = next_id_;
}

void PageListeners::page_load_committed(const std::string& page) {
  auto mark = load_marks_.find(page);
  if (mark == load_marks_.end()) return;
  const std::uint32_t first_kept = mark->second;
  // Erasing the mark means a commit with no fresh start drops nothing.
  load_marks_.erase(mark);
  std::erase_if(listeners_, [&](const PageListener& listener) {
    return listener.page == page && listener.id < first_kept;
  });
}

void PageListeners::page_gone(std::string_view page) {
  std::erase_if(listeners_, [&](const PageListener& listener) { return listener.page == page; });
  if (auto mark = load_marks_.find(page); mark != load_marks_.end()) load_marks_.erase(mark);
}

void PageListeners::follow(const std::string& page, platform::WindowEventKind kind) {
  using Kind = platform::WindowEventKind;
  if (kind == Kind::page_load_started) {
    page_load_started(page);
  } else if (kind == Kind::page_load_committed) {
    page_load_committed(page);
  } else if (kind == Kind::destroyed) {
    page_gone(page);
  }
}

std::vector<const PageListener*> PageListeners::hearing(std::string_view event,
                                                        const EventTarget& target) const {
  std::vector<const PageListener*> found;
  // The vector is in id order, which makes the answer oldest first.
  for (const auto& listener : listeners_) {
    if (listener.event == event && hears(listener.filter, listener.page, target)) {
      found.push_back(&listener);
    }
  }
  return found;
}

}  // namespace zolva::framework

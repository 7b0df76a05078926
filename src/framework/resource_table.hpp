#pragma once
// The native objects that pages hold by number: images, menus and their items, tray icons.
// Numbers are handed out in rising order and never reused while the program runs, so a page
// holding an old number can never reach someone else's object.
//
// Threads: main thread only, like the commands that use it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/result.hpp"

namespace zolva::framework {

using ResourceId = std::uint32_t;

class Resource {
 public:
  virtual ~Resource() = default;
  // Called when a page closes its number; the object may live on elsewhere.
  virtual void close() {}
};

class ResourceTable {
 public:
  // Fails only once every number has been handed out.
  base::Result<ResourceId> add(std::shared_ptr<Resource> resource);

  // The object under `rid` as a `T`, which names itself in errors by `T::kWhat` ("an image").
  template <class T>
  base::Result<std::shared_ptr<T>> get(ResourceId rid) const {
    auto found = ZOLVA_TRY(find(rid));
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) return not_a(rid, T::kWhat);
    return typed;
  }

  bool contains(ResourceId rid) const { return resources_.contains(rid); }

  // Drops the number and tells the object; fails when the number names nothing.
  base::Result<void> close(ResourceId rid);

 private:
  base::Result<std::shared_ptr<Resource>> find(ResourceId rid) const;
  static std::unexpected<base::Error> not_a(ResourceId rid, const char* what);

  std::uint64_t next_ = 1;
  std::map<ResourceId, std::shared_ptr<Resource>> resources_;
};

}  // namespace zolva::framework

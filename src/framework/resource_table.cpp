/*
 * Stores resources in an ordered map under numbers from a 64-bit counter. The counter starts at 1,
 * so 0 is never handed out.
 */
#include "framework/resource_table.hpp"

#include <limits>

namespace zolva::framework {

base::Result<ResourceId> ResourceTable::add(std::shared_ptr<Resource> resource) {
  // The counter is wider than ResourceId, so it never wraps. After 4294967295 is issued it holds
  // 2^32, and every later add fails.
  if (next_ > std::numeric_limits<ResourceId>::max()) return base::fail("no resource ids left");
  const auto rid = static_cast<ResourceId>(next_++);
  resources_.emplace(rid, std::move(resource));
  return rid;
}

base::Result<std::shared_ptr<Resource>> ResourceTable::find(ResourceId rid) const {
  auto found = resources_.find(rid);
  if (found == resources_.end()) {
    return base::fail("resource id " + std::to_string(rid) + " is invalid");
  }
  return found->second;
}

std::unexpected<base::Error> ResourceTable::not_a(ResourceId rid, const char* what) {
  return base::fail("resource id " + std::to_string(rid) + " is not " + what);
}

base::Result<void> ResourceTable::close(ResourceId rid) {
  auto found = resources_.find(rid);
  if (found == resources_.end()) {
    return base::fail("resource id " + std::to_string(rid) + " is invalid");
  }
  // The entry is erased before close() runs, so the number no longer resolves during it; the local
  // shared_ptr keeps the object alive until close returns.
  auto resource = std::move(found->second);
  resources_.erase(found);
  resource->close();
  return {};
}

}  // namespace zolva::framework

#pragma once
// What the check of every page command consults: the grant table, beside the permission
// sets it was resolved from. Neither changes after creation; one lock still orders every
// look-up, so that a later source of grants cannot race the checks.
// Any thread; the lock is held only while a look-up runs.
#include <mutex>
#include <utility>

#include "config/grant_table.hpp"
#include "config/permission_sets.hpp"

namespace zolva::config {

class PermissionAuthority {
 public:
  PermissionAuthority(PermissionTable sets, GrantTable grants)
      : sets_(std::move(sets)), grants_(std::move(grants)) {}

  PermissionAuthority(const PermissionAuthority&) = delete;
  PermissionAuthority& operator=(const PermissionAuthority&) = delete;

  // Runs `read` on the grant table under the lock and returns what it returns. `read` must
  // copy out whatever it keeps.
  template <class Read>
  auto read_grants(Read&& read) const {
    const std::scoped_lock lock(lock_);
    return std::forward<Read>(read)(std::as_const(grants_));
  }

  const PermissionTable& permission_sets() const { return sets_; }

 private:
  PermissionTable sets_;
  GrantTable grants_;
  mutable std::mutex lock_;
};

}  // namespace zolva::config

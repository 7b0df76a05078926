#pragma once
// The permission sets as constants compiled into the program, in the shape they are written
// down in: per group its commands and what its default set holds. Safe on any thread.
#include <span>
#include <string_view>

namespace zolva::config {

struct PermissionGroupData {
  std::string_view name;
  bool has_default_set;
  // Commands whose allow- permission the default set holds, in the set's order.
  std::span<const std::string_view> default_commands = {};
  // Further members of the default set after those: sets of other groups, or `scope_id`.
  std::span<const std::string_view> default_references = {};
  // Commands that no default set grants.
  std::span<const std::string_view> other_commands = {};
  // A permission that grants no command, only the address scope `scope_urls`.
  std::string_view scope_id = {};
  std::span<const std::string_view> scope_urls = {};
};

// The fifteen groups in byte order of their names.
std::span<const PermissionGroupData> permission_group_data();

}  // namespace zolva::config

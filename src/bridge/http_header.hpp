#pragma once
// HTTP header fields of the command protocol. Safe on any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::bridge {

struct HttpHeader {
  std::string name;
  std::string value;
  friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// Header names compare ASCII case-insensitively.
bool same_header_name(std::string_view a, std::string_view b);

// The value of the first field named `name` (ASCII case-insensitively), or none.
const std::string* find_header(const std::vector<HttpHeader>& headers, std::string_view name);

// The value of a header that must be there and not be empty; fails with "missing <name>
// header".
base::Result<std::string> required_header(const std::vector<HttpHeader>& headers,
                                          std::string_view name);

// A required header holding a decimal unsigned 32-bit number; fails with "missing <name>
// header" or "invalid <name> header".
base::Result<std::uint32_t> id_header(const std::vector<HttpHeader>& headers,
                                      std::string_view name);

}  // namespace zolva::bridge

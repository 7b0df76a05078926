/*
 * Reads the command protocol's header fields by name. Names match ASCII case-insensitively and
 * find_header takes the first match in list order. required_header and id_header build on it, so
 * an absent, empty or malformed field becomes a failure that names the header.
 */
#include "bridge/http_header.hpp"

#include <algorithm>
#include <charconv>

namespace zolva::bridge {

namespace {

char lower(char c) {
  // Only A to Z are folded; every other byte, including each byte of a UTF-8 name, must match
  // exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool same_header_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

const std::string* find_header(const std::vector<HttpHeader>& headers, std::string_view name) {
  const auto found = std::ranges::find_if(
      headers, [name](const HttpHeader& header) { return same_header_name(header.name, name); });
  return found == headers.end() ? nullptr : &found->value;
}

base::Result<std::string> required_header(const std::vector<HttpHeader>& headers,
                                          std::string_view name) {
  const auto* value = find_header(headers, name);
  if (value == nullptr || value->empty())
    return base::fail("missing " + std::string(name) + " header");
  return *value;
}

base::Result<std::uint32_t> id_header(const std::vector<HttpHeader>& headers,
                                      std::string_view name) {
  const auto text = ZOLVA_TRY(required_header(headers, name));
  std::uint32_t id = 0;
  const auto* end = text.data() + text.size();
  // from_chars accepts no sign or space and reports overflow, and a stop short of the end catches
  // trailing text: "42" gives 42, while "42x" and "4294967296" fail as invalid.
  const auto [stop, error] = std::from_chars(text.data(), end, id);
  if (error != std::errc() || stop != end)
    return base::fail("invalid " + std::string(name) + " header");
  return id;
}

}  // namespace zolva::bridge

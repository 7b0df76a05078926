#pragma once
// Errors are values carrying the exact text the user or a page will see.
#include <expected>
#include <string>
#include <utility>

namespace zolva::base {

struct Error {
  std::string text;
  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = std::expected<T, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected(Error{std::move(text)});
}

}  // namespace zolva::base

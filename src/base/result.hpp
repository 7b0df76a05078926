#pragma once
// Errors are values carrying the exact text the user or a page will see.
#include <expected>
#include <string>
#include <type_traits>
#include <utility>

namespace zolva::base {

struct Error {
  std::string text;
  friend bool operator==(const Error&, const Error&) = default;
};

// A std::expected with our error, or a Result.
template <class U>
concept ExpectedWithError = requires {
  typename U::value_type;
}
&&std::is_base_of_v<std::expected<typename U::value_type, Error>, U>;

// std::expected itself is not [[nodiscard]] in every standard library we build with, so a
// dropped error would compile silently; this thin wrapper makes dropping one a warning.
template <class T>
class [[nodiscard]] Result : public std::expected<T, Error> {
 public:
  using Base = std::expected<T, Error>;
  using Base::Base;
  Result() = default;
  Result(Base base) : Base(std::move(base)) {}

  // Compares like std::expected, with a Result, an error or a plain value. Declared here because
  // the base's catch-all comparison with a value would otherwise compete with its own reversed
  // form once a Result, not an expected, is on the left.
  template <class U>
  friend bool operator==(const Result& a, const U& b) {
    const Base& base = a;
    if constexpr (ExpectedWithError<U>) {
      return base == static_cast<const std::expected<typename U::value_type, Error>&>(b);
    } else {
      return base == b;
    }
  }
};

[[nodiscard]] inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected(Error{std::move(text)});
}

namespace detail {

// Hands out the value of a checked result: moved from a temporary, copied from a named one.
template <class R>
decltype(auto) take_value(R&& result) {
  using Value = typename std::remove_cvref_t<R>::value_type;
  if constexpr (std::is_void_v<Value>) {
    return;
  } else {
    return Value(*std::forward<R>(result));
  }
}

}  // namespace detail

}  // namespace zolva::base

// Evaluates a Result expression; on error, returns that error from the enclosing function,
// otherwise yields the value (nothing for Result<void>). A GNU statement expression, which both
// g++ and clang accept; __extension__ keeps -Wpedantic quiet about it.
#define ZOLVA_TRY(...)                                                           \
  __extension__({                                                                \
    auto&& zolva_try_result_ = (__VA_ARGS__);                                    \
    if (!zolva_try_result_) return ::std::unexpected(zolva_try_result_.error()); \
    ::zolva::base::detail::take_value(                                           \
        static_cast<decltype(zolva_try_result_)&&>(zolva_try_result_));          \
  })

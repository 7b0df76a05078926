/*
 * Wraps PCRE2 with compile options chosen to read expressions the JavaScript way. compile builds
 * one shared Code that owns the compiled pattern and a match context carrying the match limit.
 * Each match call makes its own match data, so matching touches only that data and the shared
 * Code. match returns every capture group of the pattern in order, with an empty optional for a
 * group that did not take part.
 */
#include "base/url_pattern_regex.hpp"

// Must come before the header to select the 8-bit code unit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>

namespace zolva::base {

namespace {

// JavaScript's reading of the expressions: "[^]" is any character, "$" only the very end,
// "\u0041" and "\u{41}" are code points.
constexpr std::uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF |
                                          PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY |
                                          PCRE2_ALT_BSUX | PCRE2_NEVER_BACKSLASH_C;

// Enough for any sane pattern over a URL part, small enough to end a runaway one quickly.
constexpr std::uint32_t kMatchLimit = 1'000'000;

struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

// Owns the raw PCRE2 objects and frees them once in the destructor. Copying is deleted, so copies
// of a PatternRegex share a single Code.
struct PatternRegex::Code {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  Code() = default;
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
  ~Code() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

Result<PatternRegex> PatternRegex::compile(std::string_view source) {
  auto compiled = std::make_shared<Code>();
  // Needed only to set the extra option. It is freed right after compiling, on both the success
  // and the failure path.
  pcre2_compile_context* compile_context = pcre2_compile_context_create(nullptr);
  if (compile_context == nullptr) return fail("invalid URL pattern: out of memory");
  pcre2_set_compile_extra_options(compile_context, PCRE2_EXTRA_ALT_BSUX);
  int error = 0;
  PCRE2_SIZE offset = 0;
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                 kCompileOptions, &error, &offset, compile_context);
  pcre2_compile_context_free(compile_context);
  if (compiled->code == nullptr) {
    std::array<PCRE2_UCHAR, 256> message{};
    pcre2_get_error_message(error, message.data(), message.size());
    return fail("invalid URL pattern: " +
                std::string(reinterpret_cast<const char*>(message.data())));
  }
  compiled->context = pcre2_match_context_create(nullptr);
  // An early return here still frees code, through Code's destructor when the shared pointer is
  // dropped.
  if (compiled->context == nullptr) return fail("invalid URL pattern: out of memory");
  pcre2_set_match_limit(compiled->context, kMatchLimit);
  return PatternRegex(std::move(compiled));
}

std::optional<std::vector<std::optional<std::string>>> PatternRegex::match(
    std::string_view subject) const {
  const std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(code_->code, nullptr));
  if (!data) return std::nullopt;
  // PCRE2 refuses a null subject, which an empty view may carry.
  const char* text = subject.empty() ? "" : subject.data();
  const int found = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(text), subject.size(), 0,
                                0, data.get(), code_->context);
  // A negative result, such as hitting the match limit, is reported the same way as no match.
  if (found <= 0) return std::nullopt;
  std::uint32_t groups = 0;
  // found is the highest set group plus one, so groups at or after it are unset. Example:
  // "(a)|(b)" on "a" gives found 2 and two groups, so the second capture is none.
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
  std::vector<std::optional<std::string>> captures;
  captures.reserve(groups);
  for (std::uint32_t i = 1; i <= groups; ++i) {
    const PCRE2_SIZE start = offsets[2 * i];
    if (i >= static_cast<std::uint32_t>(found) || start == PCRE2_UNSET) {
      captures.emplace_back();
    } else {
      captures.emplace_back(subject.substr(start, offsets[2 * i + 1] - start));
    }
  }
  return captures;
}

}  // namespace zolva::base

/*
 * Converts a UTF-8 host to its ASCII form. Pure-ASCII hosts without an "xn--" label are only
 * lower-cased; others go through one process-wide ICU UTS #46 object. Either result is then
 * refused if it is empty or holds a forbidden character. The ICU object is opened on first use and
 * closed at exit by its unique_ptr; if opening fails, every host that needs IDNA is refused.
 */
#include "base/domain_to_ascii.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace zolva::base {

namespace {

// Checks browsers leave out for URL hosts: hyphen placement, and label and name lengths.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// ICU counts in int32_t; the output can grow past the input, so leave head room.
constexpr std::size_t kMaxIcuInput = 1 << 24;

// Lets unique_ptr release the ICU object with uidna_close.
struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// ICU's UTS #46 object is immutable once opened and may be shared between threads.
const UIDNA* uts46() {
  // A function-local static is initialised once, even when the first calls run concurrently.
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* opened =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    // A failed open stores null, which uts46_to_ascii turns into an error.
    return std::unique_ptr<UIDNA, IdnaCloser>(U_SUCCESS(status) ? opened : nullptr);
  }();
  return idna.get();
}

bool is_forbidden_domain_code_point(unsigned char c) {
  static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
  // Control bytes, DEL and the listed delimiters are refused; "." and "-" are not among them.
  return c <= 0x1F || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Plain ASCII without Punycode labels maps to its lower-case form; ICU is not needed.
bool needs_idna(std::string_view domain) {
  const bool ascii =
      std::ranges::all_of(domain, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return true;
  for (std::size_t start = 0; start <= domain.size();) {
    // When no "." remains, find gives npos, and npos - start makes substr take the rest. The `<=`
    // bound also visits the empty label after a trailing dot: "a." yields "a", then "".
    const std::string_view label = domain.substr(start, domain.find('.', start) - start);
    // The prefix is compared case-insensitively, so "XN--abc" also goes to ICU.
    if (label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
        label[2] == '-' && label[3] == '-') {
      return true;
    }
    start += label.size() + 1;
  }
  return false;
}

Result<std::string> uts46_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  if (idna == nullptr || domain.size() > kMaxIcuInput) {
    return fail("invalid international domain name");
  }
  // Starts 64 bytes above the input size. A buffer that is too small makes ICU report the needed
  // length, and the single retry uses it.
  std::string out(domain.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    // Flags in kIgnoredErrors are tolerated; any other flagged error refuses the name even when
    // the status is success.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
      return fail("invalid international domain name");
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  // Reached only if the resized buffer still overflows on the second try.
  return fail("invalid international domain name");
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain) {
  std::string ascii;
  if (needs_idna(domain)) {
    auto mapped = uts46_to_ascii(domain);
    // The ICU failure is passed on unchanged.
    if (!mapped) return mapped;
    ascii = std::move(*mapped);
  } else {
    ascii.resize(domain.size());
    std::ranges::transform(domain, ascii.begin(), ascii_lower);
  }
  // Empty input, or input that ICU maps to nothing, is refused here.
  if (ascii.empty()) return fail("empty host");
  if (std::ranges::any_of(ascii, [](char c) {
        return is_forbidden_domain_code_point(static_cast<unsigned char>(c));
      })) {
    return fail("invalid domain character");
  }
  return ascii;
}

}  // namespace zolva::base

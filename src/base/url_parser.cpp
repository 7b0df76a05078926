// The URL standard's state machine: one function per state, walking the input byte by byte.
// Bytes of non-ASCII code points only ever get copied or percent-encoded, so working on
// UTF-8 bytes gives the same result as working on code points.
#include <cstddef>
#include <utility>

#include "base/percent_encoding.hpp"
#include "base/url.hpp"
#include "base/utf8.hpp"

namespace zolva::base {

namespace {

// Returned by c() past the end of the input; real bytes come back as 0 to 255, so -1 never
// collides with one.
constexpr int kEof = -1;

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// Only the states that parse_url_into may start from have a UrlState; a value outside the enum
// falls through to fragment.
State to_state(UrlState state) {
  switch (state) {
    case UrlState::scheme_start:
      return State::scheme_start;
    case UrlState::host:
      return State::host;
    case UrlState::hostname:
      return State::hostname;
    case UrlState::port:
      return State::port;
    case UrlState::path_start:
      return State::path_start;
    case UrlState::opaque_path:
      return State::opaque_path;
    case UrlState::query:
      return State::query;
    case UrlState::fragment:
      return State::fragment;
  }
  return State::fragment;
}

bool is_ascii_alpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(int c) {
  return c >= '0' && c <= '9';
}
char ascii_lower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Only `a` is lowered, so `b` must be given in lowercase: iequals("%2E", "%2e") is true, but
// iequals("x", "X") is false.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// "c|" counts here, but it is not normalized, since that needs the colon.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

// "C:/x" and "C:" start with a drive letter and "C:x" does not, because the third byte must end
// the segment.
bool starts_with_windows_drive_letter(std::string_view s) {
  return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || std::string_view("/\\?#").find(s[2]) != std::string_view::npos);
}

bool is_single_dot_segment(std::string_view s) {
  return s == "." || iequals(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// Browsers hand the parser scalar values (invalid UTF-8 becomes U+FFFD) and drop every tab
// and newline first.
std::string clean_input(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  // Tab, LF and CR are single ASCII bytes, so dropping them after the lossy pass never splits a
  // multi-byte sequence.
  for (const char c : utf8_lossy(input)) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// A fresh parse also ignores leading and trailing controls and spaces.
std::string_view trim_controls_and_spaces(std::string_view input) {
  // The unsigned cast keeps bytes of 0x80 and above, the UTF-8 lead and trail bytes, out of the
  // trim.
  const auto is_control_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && is_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_control_or_space(input.back())) input.remove_suffix(1);
  return input;
}

// What a state tells the loop: go on with the next byte, or stop early with success (a state
// override that has done its part).
enum class Flow { next, stop };
using Step = Result<Flow>;

// Runs one parse over `input_` and writes into the caller's Url through a reference. `base_` may
// be null, and a set `override_` marks a setter-style run that starts mid-machine and may stop
// early.
class Parser {
 public:
  Parser(std::string input, Url& url, const Url* base, std::optional<State> state_override)
      : input_(std::move(input)),
        url_(url),
        base_(base),
        override_(state_override),
        state_(state_override.value_or(State::scheme_start)) {}

  // A state runs once more with kEof after the last byte, because the end is checked only after
  // each step. For "a" that is step('a') at 0, step(kEof) at 1, then return. A state that moved
  // `pointer_` back gets the byte again through the ++ below.
  Result<void> run() {
    for (;;) {
      const auto flow = ZOLVA_TRY(step(c()));
      if (flow == Flow::stop || pointer_ >= size()) return {};
      ++pointer_;
    }
  }

 private:
  // Signed, because states rewind `pointer_` to -1 before the loop's increment.
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }

  int c() const {
    return pointer_ < size()
               ? static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)])
               : kEof;
  }

  // The input from the current byte on, and after it.
  std::string_view rest() const {
    return std::string_view(input_).substr(static_cast<std::size_t>(pointer_));
  }
  std::string_view remaining() const { return c() == kEof ? "" : rest().substr(1); }

  // Backslash acts as a slash only for special schemes.
  bool is_slash(int ch) const { return ch == '/' || (url_.is_special() && ch == '\\'); }
  bool ends_authority(int ch) const { return ch == kEof || is_slash(ch) || ch == '?' || ch == '#'; }

  // Precondition: the path holds segments, not an opaque string; std::get throws otherwise.
  PathSegments& segments() { return std::get<PathSegments>(url_.path); }

  void shorten_path() {
    auto& path = segments();
    if (url_.scheme == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) {
      return;
    }
    if (!path.empty()) path.pop_back();
  }

  void set_host(Host host) {
    url_.host = std::move(host.text);
    url_.host_kind = host.kind;
  }

  // Needs a non-null base_.
  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.host_kind = base_->host_kind;
    url_.port = base_->port;
  }

  // emplace leaves a present but empty query, so a lone "?" still gives a query, distinct from
  // none.
  Flow start_query() {
    url_.query.emplace();
    state_ = State::query;
    return Flow::next;
  }

  Flow start_fragment() {
    url_.fragment.emplace();
    state_ = State::fragment;
    return Flow::next;
  }

  // A pointer_step of -1 makes the new state see the current byte again after run's increment; +1
  // skips the byte after it.
  Flow go(State state, int pointer_step = 0) {
    state_ = state;
    pointer_ += pointer_step;
    return Flow::next;
  }

  Step step(int c) {
    switch (state_) {
      case State::scheme_start:
        return on_scheme_start(c);
      case State::scheme:
        return on_scheme(c);
      case State::no_scheme:
        return on_no_scheme(c);
      case State::special_relative_or_authority:
        // "//" is taken as the start of an authority; anything else is read again as a reference
        // relative to the same-scheme base.
        return c == '/' && remaining().starts_with('/')
                   ? go(State::special_authority_ignore_slashes, 1)
                   : go(State::relative, -1);
      case State::path_or_authority:
        return c == '/' ? go(State::authority) : go(State::path, -1);
      case State::relative:
        return on_relative(c);
      case State::relative_slash:
        return on_relative_slash(c);
      case State::special_authority_slashes:
        // Whether or not "//" follows, the next state skips slashes; without "//", the current
        // byte is read again there.
        return c == '/' && remaining().starts_with('/')
                   ? go(State::special_authority_ignore_slashes, 1)
                   : go(State::special_authority_ignore_slashes, -1);
      case State::special_authority_ignore_slashes:
        return c == '/' || c == '\\' ? Flow::next : go(State::authority, -1);
      case State::authority:
        return on_authority(c);
      case State::host:
      case State::hostname:
        return on_host(c);
      case State::port:
        return on_port(c);
      case State::file:
        return on_file(c);
      case State::file_slash:
        return on_file_slash(c);
      case State::file_host:
        return on_file_host(c);
      case State::path_start:
        return on_path_start(c);
      case State::path:
        return on_path(c);
      case State::opaque_path:
        return on_opaque_path(c);
      case State::query:
        return on_query(c);
      case State::fragment:
        return on_fragment(c);
    }
    return Flow::stop;
  }

  Step on_scheme_start(int c) {
    if (is_ascii_alpha(c)) {
      buffer_ += ascii_lower(c);
      return go(State::scheme);
    }
    if (!override_) return go(State::no_scheme, -1);
    return fail("invalid scheme");
  }

  Step on_scheme(int c) {
    if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
      buffer_ += ascii_lower(c);
      return Flow::next;
    }
    if (c == ':') return end_scheme();
    if (override_) return fail("invalid scheme");
    // Not a scheme after all: read the whole input again as a relative URL.
    buffer_.clear();
    state_ = State::no_scheme;
    // Set to -1 so that the increment in run restarts reading at byte 0.
    pointer_ = -1;
    return Flow::next;
  }

  Flow end_scheme() {
    if (override_) {
      // The setters never switch between special and non-special schemes, and never
      // give a URL with credentials, a port or an empty host the scheme "file".
      if (url_.is_special() != is_special_scheme(buffer_)) return Flow::stop;
      if ((url_.includes_credentials() || url_.port) && buffer_ == "file") return Flow::stop;
      if (url_.scheme == "file" && url_.host && url_.host->empty()) return Flow::stop;
    }
    // exchange also empties buffer_ for the states that follow.
    url_.scheme = std::exchange(buffer_, {});
    if (override_) {
      // Switching to a scheme whose default is the current port drops the port, e.g. port 443 when
      // the scheme becomes https.
      if (url_.port && url_.port == default_port(url_.scheme)) url_.port.reset();
      return Flow::stop;
    }
    if (url_.scheme == "file") return go(State::file);
    if (url_.is_special()) {
      // With a same-scheme base, "http:x" can still be relative to that base.
      return go(base_ && base_->scheme == url_.scheme ? State::special_relative_or_authority
                                                      : State::special_authority_slashes);
    }
    if (remaining().starts_with('/')) return go(State::path_or_authority, 1);
    url_.path = std::string();
    return go(State::opaque_path);
  }

  Step on_no_scheme(int c) {
    if (base_ == nullptr) return fail("relative URL without a base");
    if (base_->has_opaque_path()) {
      // Against a base with an opaque path such as "mailto:a", only a fragment-only reference like
      // "#f" resolves.
      if (c != '#') return fail("relative URL with a cannot-be-a-base base");
      url_.scheme = base_->scheme;
      url_.path = base_->path;
      url_.query = base_->query;
      return start_fragment();
    }
    return go(base_->scheme == "file" ? State::file : State::relative, -1);
  }

  Step on_relative(int c) {
    url_.scheme = base_->scheme;
    if (is_slash(c)) return go(State::relative_slash);
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == '?') return start_query();
    if (c == '#') return start_fragment();
    if (c != kEof) {
      url_.query.reset();
      shorten_path();
      return go(State::path, -1);
    }
    // At EOF the base is kept whole except for its fragment, which is never copied.
    return Flow::next;
  }

  // "//h" reaches the authority; "/p" keeps the base's authority but starts a fresh path.
  Step on_relative_slash(int c) {
    if (url_.is_special() && (c == '/' || c == '\\')) {
      return go(State::special_authority_ignore_slashes);
    }
    if (c == '/') return go(State::authority);
    copy_authority_from_base();
    return go(State::path, -1);
  }

  Step on_authority(int c) {
    if (c == '@') {
      // A later '@' shows that the previous one was part of the credentials, so it comes back as
      // "%40": "a@b@c" gives username "a%40b" and host "c".
      if (at_sign_seen_) buffer_.insert(0, "%40");
      at_sign_seen_ = true;
      std::string_view text = buffer_;
      if (!password_token_seen_) {
        // Only the first ':' in all credential text splits username from password; everything
        // after it, across later '@'s, goes to the password.
        const auto colon = text.find(':');
        append_percent_encoded(url_.username, text.substr(0, colon), PercentEncodeSet::userinfo);
        password_token_seen_ = colon != std::string_view::npos;
        text = password_token_seen_ ? text.substr(colon + 1) : std::string_view();
      }
      append_percent_encoded(url_.password, text, PercentEncodeSet::userinfo);
      buffer_.clear();
      return Flow::next;
    }
    if (ends_authority(c)) {
      if (at_sign_seen_ && buffer_.empty()) return fail("empty host");
      // Read the text after the credentials again, as the host.
      pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      return go(State::host);
    }
    buffer_ += static_cast<char>(c);
    return Flow::next;
  }

  Result<Host> parse_buffer_as_host() const {
    return parse_host(buffer_, url_.is_special() ? HostSyntax::special : HostSyntax::opaque);
  }

  Step on_host(int c) {
    // For file URLs a setter's host goes through file_host, which turns localhost into the empty
    // host and handles drive letters.
    if (override_ && url_.scheme == "file") return go(State::file_host, -1);
    // Colons inside brackets belong to an IPv6 address such as "[::1]", not to a port.
    if (c == ':' && !inside_brackets_) {
      if (buffer_.empty()) return fail("empty host");
      // The hostname setter refuses a port.
      if (override_ == State::hostname) return fail("invalid domain character");
      auto parsed = ZOLVA_TRY(parse_buffer_as_host());
      set_host(std::move(parsed));
      buffer_.clear();
      return go(State::port);
    }
    if (ends_authority(c)) {
      // Steps back so that path_start sees the byte that ended the host.
      --pointer_;
      if (url_.is_special() && buffer_.empty()) return fail("empty host");
      // A setter may not empty the host of a URL that has credentials or a port; in that case it
      // stops without a change.
      if (override_ && buffer_.empty() && (url_.includes_credentials() || url_.port)) {
        return Flow::stop;
      }
      auto parsed = ZOLVA_TRY(parse_buffer_as_host());
      set_host(std::move(parsed));
      buffer_.clear();
      state_ = State::path_start;
      // A setter run ends after the host; a full parse goes on to the path.
      return override_ ? Flow::stop : Flow::next;
    }
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += static_cast<char>(c);
    return Flow::next;
  }

  Step on_port(int c) {
    if (is_ascii_digit(c)) {
      buffer_ += static_cast<char>(c);
      return Flow::next;
    }
    // A full parse fails on any non-digit that does not end the authority; a setter keeps the
    // leading digits, so "8080abc" sets 8080.
    if (!ends_authority(c) && !override_) return fail("invalid port number");
    if (!buffer_.empty()) {
      std::uint32_t number = 0;
      // Checking after every digit keeps the uint32 from overflowing; "65536" fails on its last
      // digit.
      for (const char digit : buffer_) {
        number = number * 10 + static_cast<std::uint32_t>(digit - '0');
        if (number > 65535) return fail("invalid port number");
      }
      const auto value = static_cast<std::uint16_t>(number);
      url_.port = value == default_port(url_.scheme) ? std::nullopt : std::optional(value);
      buffer_.clear();
      if (override_) return Flow::stop;
    }
    // A setter given no digits fails.
    if (override_) return fail("invalid port number");
    return go(State::path_start, -1);
  }

  Step on_file(int c) {
    url_.scheme = "file";
    // Starts with an empty host; only a file base replaces it.
    set_host({HostKind::empty, ""});
    if (c == '/' || c == '\\') return go(State::file_slash);
    if (base_ == nullptr || base_->scheme != "file") return go(State::path, -1);
    url_.host = base_->host;
    url_.host_kind = base_->host_kind;
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == '?') return start_query();
    if (c == '#') return start_fragment();
    if (c != kEof) {
      url_.query.reset();
      if (starts_with_windows_drive_letter(rest())) {
        segments().clear();
      } else {
        shorten_path();
      }
      return go(State::path, -1);
    }
    return Flow::next;
  }

  Step on_file_slash(int c) {
    if (c == '/' || c == '\\') return go(State::file_host);
    if (base_ != nullptr && base_->scheme == "file") {
      url_.host = base_->host;
      url_.host_kind = base_->host_kind;
      // "file:/x" against "file:///C:/y" stays on drive C.
      const auto& base_path = std::get<PathSegments>(base_->path);
      if (!starts_with_windows_drive_letter(rest()) && !base_path.empty() &&
          is_normalized_windows_drive_letter(base_path.front())) {
        segments().push_back(base_path.front());
      }
    }
    return go(State::path, -1);
  }

  Step on_file_host(int c) {
    if (!(c == kEof || c == '/' || c == '\\' || c == '?' || c == '#')) {
      buffer_ += static_cast<char>(c);
      return Flow::next;
    }
    --pointer_;
    // "file://C:/x": the drive letter is the path's first segment, not a host; the path
    // state takes the buffer over.
    if (!override_ && is_windows_drive_letter(buffer_)) return go(State::path);
    if (buffer_.empty()) {
      set_host({HostKind::empty, ""});
      return override_ ? Flow::stop : go(State::path_start);
    }
    auto parsed = ZOLVA_TRY(parse_host(buffer_, HostSyntax::special));
    // localhost is stored as the empty host.
    if (parsed.text == "localhost") parsed = {HostKind::empty, ""};
    set_host(std::move(parsed));
    if (override_) return Flow::stop;
    buffer_.clear();
    return go(State::path_start);
  }

  Step on_path_start(int c) {
    // Special URLs consume a leading slash or backslash here; any other byte is read again as the
    // start of the first segment.
    if (url_.is_special()) return go(State::path, c == '/' || c == '\\' ? 0 : -1);
    if (!override_ && c == '?') return start_query();
    if (!override_ && c == '#') return start_fragment();
    if (c != kEof) return go(State::path, c == '/' ? 0 : -1);
    if (override_ && !url_.host) segments().emplace_back();
    return Flow::next;
  }

  Step on_path(int c) {
    const bool slash = is_slash(c);
    // In a setter run, '?' and '#' are plain path bytes.
    if (!(c == kEof || slash || (!override_ && (c == '?' || c == '#')))) {
      const char byte = static_cast<char>(c);
      append_percent_encoded(buffer_, std::string_view(&byte, 1), PercentEncodeSet::path);
      return Flow::next;
    }
    // ".." pops a segment, and at the end of the input it also leaves an empty one, so "/a/b/.."
    // becomes segments "a" and "" and serialises as "/a/".
    if (is_double_dot_segment(buffer_)) {
      shorten_path();
      if (!slash) segments().emplace_back();
    } else if (is_single_dot_segment(buffer_)) {
      // "." adds nothing unless it ends the path: "/a/." gives "/a/".
      if (!slash) segments().emplace_back();
    } else {
      // Only the first segment of a file URL is normalized: "C|" becomes "C:".
      if (url_.scheme == "file" && segments().empty() && is_windows_drive_letter(buffer_)) {
        buffer_[1] = ':';
      }
      segments().push_back(buffer_);
    }
    buffer_.clear();
    if (c == '?') return start_query();
    if (c == '#') return start_fragment();
    return Flow::next;
  }

  // Each byte of an opaque path is encoded with the C0-control set, with no splitting into
  // segments.
  Step on_opaque_path(int c) {
    if (c == '?') return start_query();
    if (c == '#') return start_fragment();
    if (c != kEof) {
      const char byte = static_cast<char>(c);
      append_percent_encoded(std::get<std::string>(url_.path), std::string_view(&byte, 1),
                             PercentEncodeSet::c0_control);
    }
    return Flow::next;
  }

  Step on_query(int c) {
    // The query is collected raw and encoded once it ends, with the set chosen by whether the
    // scheme is special; a setter takes '#' into the query.
    if (c != kEof && (override_ || c != '#')) {
      buffer_ += static_cast<char>(c);
      return Flow::next;
    }
    append_percent_encoded(
        *url_.query, buffer_,
        url_.is_special() ? PercentEncodeSet::special_query : PercentEncodeSet::query);
    buffer_.clear();
    if (c == '#') return start_fragment();
    return Flow::next;
  }

  Step on_fragment(int c) {
    if (c != kEof) {
      const char byte = static_cast<char>(c);
      append_percent_encoded(*url_.fragment, std::string_view(&byte, 1),
                             PercentEncodeSet::fragment);
    }
    return Flow::next;
  }

  std::string input_;
  Url& url_;
  const Url* base_;
  std::optional<State> override_;
  State state_;
  // Index of the current byte; it may be -1 between a rewind and run's increment.
  std::ptrdiff_t pointer_ = 0;
  // Text of the part being read, shared by the scheme, authority, host, port, path and query
  // states.
  std::string buffer_;
  // Set by the first '@' in the authority.
  bool at_sign_seen_ = false;
  // Tracks '[' and ']' so that colons inside an IPv6 address don't start a port.
  bool inside_brackets_ = false;
  // Once a ':' has split off the password, all later credential text goes to the password.
  bool password_token_seen_ = false;
};

// A special URL with an opaque path cannot come out of the parser; refusing it up front
// keeps the states from meeting a path of the wrong shape.
bool is_consistent(const Url& url) {
  return !(url.is_special() && url.has_opaque_path());
}

// The parts parsing appends to start empty, so that parsing replaces them (the query and
// fragment states count on a query and fragment being there).
void clear_part(Url& url, UrlState state) {
  switch (state) {
    case UrlState::path_start:
      url.path = PathSegments();
      break;
    case UrlState::opaque_path:
      url.path = std::string();
      break;
    case UrlState::query:
      url.query.emplace();
      break;
    case UrlState::fragment:
      url.fragment.emplace();
      break;
    default:
      break;
  }
}

}  // namespace

Result<Url> parse_url(std::string_view input, const Url* base) {
  // A base that fails is_consistent is refused before parsing.
  if (base != nullptr && !is_consistent(*base)) return fail("invalid base URL");
  Url url;
  // A full parse trims controls and spaces first, then removes tabs and newlines.
  Parser parser(clean_input(trim_controls_and_spaces(input)), url, base, std::nullopt);
  ZOLVA_TRY(parser.run());
  return url;
}

Result<void> parse_url_into(std::string_view input, Url& url, UrlState state) {
  if (!is_consistent(url)) return fail("invalid URL");
  // The host, hostname and path states need a matching path shape: opaque_path only for URLs with
  // an opaque path, the others only for URLs without one.
  const bool wants_opaque_path = state == UrlState::opaque_path;
  const bool touches_path = wants_opaque_path || state == UrlState::path_start ||
                            state == UrlState::host || state == UrlState::hostname;
  if (touches_path && url.has_opaque_path() != wants_opaque_path) {
    return fail(url.has_opaque_path() ? "URL has an opaque path" : "URL has no opaque path");
  }
  // The parse runs on a copy, so a failure leaves `url` unchanged.
  Url changed = url;
  clear_part(changed, state);
  // Setter input is cleaned but not trimmed, and it never resolves against a base.
  Parser parser(clean_input(input), changed, nullptr, to_state(state));
  ZOLVA_TRY(parser.run());
  url = std::move(changed);
  return {};
}

}  // namespace zolva::base

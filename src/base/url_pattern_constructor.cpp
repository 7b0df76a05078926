/*
 * Splits one constructor text into the patterns of the eight URL parts. The text is tokenized, and
 * ConstructorParser walks the tokens with a state machine whose states follow URL order. Each
 * change_state stores the text from component_start_ up to the current token as the part being
 * left, and sets parts the text jumps over to "". rewind goes back to the start of the current
 * part when a later token settles what that part is. Tokens inside "{...}" never end a part.
 */
#include "base/url_pattern_constructor.hpp"

#include <utility>
#include <vector>

#include "base/url_pattern_canonical.hpp"
#include "base/url_pattern_component.hpp"
#include "base/url_pattern_tokens.hpp"
#include "base/utf8.hpp"

namespace zolva::base {

// Indexed by the enum value, so the names must stay in the same order as UrlComponent.
std::string_view url_component_name(UrlComponent component) {
  constexpr std::array<std::string_view, kUrlComponents.size()> kNames{
      "protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"};
  return kNames[static_cast<std::size_t>(component)];
}

namespace {

// In the order in which parts follow each other in a URL; the ranges below rely on it.
enum class State {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done
};

bool in_range(State state, State first, State last) {
  return state >= first && state <= last;
}

// Only states that own text reach this. change_state never calls it for init, authority or done,
// so the default covers hash.
UrlComponent component_of(State state) {
  switch (state) {
    case State::protocol:
      return UrlComponent::protocol;
    case State::username:
      return UrlComponent::username;
    case State::password:
      return UrlComponent::password;
    case State::hostname:
      return UrlComponent::hostname;
    case State::port:
      return UrlComponent::port;
    case State::pathname:
      return UrlComponent::pathname;
    case State::search:
      return UrlComponent::search;
    default:
      return UrlComponent::hash;
  }
}

class ConstructorParser {
 public:
  ConstructorParser(std::string input, std::vector<PatternToken> tokens)
      : input_(std::move(input)), tokens_(std::move(tokens)) {}

  // token_increment_ starts each step at 1. change_state and rewind set it to 0, so after them the
  // index moves only by their own skip.
  Result<UrlPatternInit> run() {
    while (token_index_ < tokens_.size()) {
      token_increment_ = 1;
      if (tokens_[token_index_].type == PatternTokenType::end) {
        if (state_ == State::init) {
          // No "scheme:" anywhere: the text is a path, or starts with a query or fragment.
          rewind();
          // After rewind the index is back at the start of the text. A leading "#" or "?" is
          // therefore skipped, and any other first token stays in the path.
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          token_index_ += token_increment_;
          continue;
        }
        if (state_ == State::authority) {
          rewind_and_set(State::hostname);
          token_index_ += token_increment_;
          continue;
        }
        // Storing the current part also happens here. With next == done, no skipped parts are
        // filled.
        change_state(State::done, 0);
        break;
      }
      if (is_token(PatternTokenType::open)) {
        ++group_depth_;
        token_index_ += token_increment_;
        continue;
      }
      // The closing "}" lowers the depth and is then passed to read_token. It is not a character
      // token, so it ends no part.
      if (group_depth_ > 0) {
        if (!is_token(PatternTokenType::close)) {
          token_index_ += token_increment_;
          continue;
        }
        --group_depth_;
      }
      ZOLVA_TRY(read_token());
      token_index_ += token_increment_;
    }
    if (result_[UrlComponent::hostname] && !result_[UrlComponent::port]) {
      result_[UrlComponent::port] = "";
    }
    return std::move(result_);
  }

 private:
  Result<void> read_token() {
    switch (state_) {
      case State::init:
        // The first plain ":" means a scheme exists. Going back to the start lets the protocol
        // state reach the same ":" again and call end_protocol.
        if (is_char(0, ":")) rewind_and_set(State::protocol);
        break;
      case State::protocol:
        if (is_char(0, ":")) return end_protocol();
        break;
      case State::authority:
        if (is_char(0, "@")) {
          rewind_and_set(State::username);
        } else if (is_char(0, "/") || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set(State::hostname);
        }
        break;
      case State::username:
        if (is_char(0, ":")) {
          change_state(State::password, 1);
        } else if (is_char(0, "@")) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_char(0, "@")) change_state(State::hostname, 1);
        break;
      case State::hostname:
        read_hostname_token();
        break;
      case State::port:
        // Skip 0 keeps the "/" as the first character of the pathname.
        if (is_char(0, "/")) {
          change_state(State::pathname, 0);
        } else {
          read_query_or_fragment_start();
        }
        break;
      case State::pathname:
        read_query_or_fragment_start();
        break;
      case State::search:
        if (is_hash_prefix()) change_state(State::hash, 1);
        break;
      case State::hash:
      case State::done:
        break;
    }
    return {};
  }

  // Decides from the scheme's pattern whether "//" and a host must follow ("https:x" still
  // has a host; "data:x" has a path).
  Result<void> end_protocol() {
    // The scheme text is compiled as a pattern with the protocol encoder, and a compile failure
    // ends the whole parse. Example: "http{s}?" compiles and matches "http", so special_ becomes
    // true.
    auto protocol = ZOLVA_TRY(
        PatternComponent::compile(component_text(), kDefaultPatternOptions, canonicalize_protocol));
    special_ = matches_special_scheme(protocol);
    // Tokens 1 and 2 after the ":" are checked. A skip of 3 leaves ":", "/" and "/" out of every
    // part.
    if (is_char(1, "/") && is_char(2, "/")) {
      change_state(State::authority, 3);
    } else {
      change_state(special_ ? State::authority : State::pathname, 1);
    }
    return {};
  }

  void read_hostname_token() {
    // A ":" inside "[...]" belongs to an IPv6 address. Example: in "[::1]:8080", only the ":"
    // after "]" starts the port.
    if (is_char(0, "[")) {
      ++ipv6_depth_;
    } else if (is_char(0, "]")) {
      --ipv6_depth_;
    } else if (is_char(0, ":") && ipv6_depth_ == 0) {
      change_state(State::port, 1);
    } else if (is_char(0, "/")) {
      change_state(State::pathname, 0);
    } else {
      read_query_or_fragment_start();
    }
  }

  void read_query_or_fragment_start() {
    if (is_search_prefix()) {
      change_state(State::search, 1);
    } else if (is_hash_prefix()) {
      change_state(State::hash, 1);
    }
  }

  void change_state(State next, std::size_t skip) {
    // init, authority and done own no text, so nothing is stored for them.
    if (state_ != State::init && state_ != State::authority && state_ != State::done) {
      result_[component_of(state_)] = component_text();
    }
    if (state_ != State::init && next != State::done) fill_skipped_parts(next);
    state_ = next;
    // component_start_ is set after the skip, so the separator is left out of both parts.
    token_index_ += skip;
    component_start_ = token_index_;
    token_increment_ = 0;
  }

  // Parts that the text jumps over are empty, not "anything": "https://h#x" has no query.
  void fill_skipped_parts(State next) {
    if (in_range(state_, State::protocol, State::password) &&
        in_range(next, State::port, State::hash) && !result_[UrlComponent::hostname]) {
      result_[UrlComponent::hostname] = "";
    }
    if (in_range(state_, State::protocol, State::port) &&
        in_range(next, State::search, State::hash) && !result_[UrlComponent::pathname]) {
      result_[UrlComponent::pathname] = special_ ? "/" : "";
    }
    if (in_range(state_, State::protocol, State::pathname) && next == State::hash &&
        !result_[UrlComponent::search]) {
      result_[UrlComponent::search] = "";
    }
  }

  void rewind() {
    token_index_ = component_start_;
    token_increment_ = 0;
  }

  void rewind_and_set(State state) {
    rewind();
    state_ = state;
  }

  // Any index past the end reads the last token. This keeps lookahead such as is_char(2, "/")
  // inside the vector, as long as the vector is not empty.
  const PatternToken& token_at(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  bool is_token(PatternTokenType type) const { return tokens_[token_index_].type == type; }

  // A character of the URL's syntax: plain, escaped or invalid, but not a pattern modifier.
  bool is_char(std::size_t offset, std::string_view value) const {
    const PatternToken& token = token_at(token_index_ + offset);
    if (token.value != value) return false;
    return token.type == PatternTokenType::character ||
           token.type == PatternTokenType::escaped_character ||
           token.type == PatternTokenType::invalid_character;
  }

  // A "?" that follows a group, name, wildcard or regexp is its modifier, not a query.
  bool is_search_prefix() const {
    if (is_char(0, "?")) return true;
    // A "?" that is not a character token has the modifier type. It still starts a query unless it
    // follows a name, regexp, "}" or "*". Example: in "/:id?" the "?" is a modifier; in "/a?x" it
    // starts the query.
    if (tokens_[token_index_].value != "?") return false;
    if (token_index_ == 0) return true;
    const PatternTokenType previous = token_at(token_index_ - 1).type;
    return previous != PatternTokenType::name && previous != PatternTokenType::regexp &&
           previous != PatternTokenType::close && previous != PatternTokenType::asterisk;
  }

  bool is_hash_prefix() const { return is_char(0, "#"); }

  std::string component_text() const {
    const std::size_t start = token_at(component_start_).index;
    return input_.substr(start, tokens_[token_index_].index - start);
  }

  std::string input_;
  std::vector<PatternToken> tokens_;
  UrlPatternInit result_;
  // Token index where the part being read begins. rewind returns here.
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  std::size_t token_increment_ = 1;
  // Depth of open "{" groups. Above zero, tokens are skipped until a "}".
  int group_depth_ = 0;
  int ipv6_depth_ = 0;
  // Set by end_protocol. It decides whether a missing path becomes "/" or "".
  bool special_ = false;
  State state_ = State::init;
};

}  // namespace

Result<UrlPatternInit> parse_constructor_string(std::string_view text) {
  std::string input = utf8_lossy(text);
  // is_char also accepts invalid_character tokens as URL syntax. The lenient tokens can therefore
  // still split parts.
  auto tokens = ZOLVA_TRY(tokenize_pattern(input, TokenizePolicy::lenient));
  return ConstructorParser(std::move(input), std::move(tokens)).run();
}

}  // namespace zolva::base

/*
 * Reads one URL part's pattern into a list of PatternPart values. The text is tokenized strictly,
 * and PatternParser consumes the tokens one step at a time. Fixed text builds up in pending_ and
 * goes through the encoder only when a group, a wildcard or the end forces a flush, so
 * neighbouring characters become one fixed part. Groups get their own name or the next number, and
 * a repeated name fails.
 */
#include "base/url_pattern_parts.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/url_pattern_tokens.hpp"

namespace zolva::base {

// Example: "a.b/c" becomes "a\.b\/c".
std::string escape_regexp_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Example: the delimiter "/" gives "[^\/]+?". The empty default delimiter gives "[^]+?", which
// matches any character.
std::string segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_text(options.delimiter) + "]+?";
}

namespace {

using Token = const PatternToken*;

// type keeps its default of fixed_text.
PatternPart fixed_part(std::string value, PatternModifier modifier) {
  PatternPart part;
  part.value = std::move(value);
  part.modifier = modifier;
  return part;
}

class PatternParser {
 public:
  PatternParser(std::vector<PatternToken> tokens, const PatternOptions& options,
                const PatternEncoder& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  Result<std::vector<PatternPart>> run() {
    while (index_ < tokens_.size()) {
      ZOLVA_TRY(read_step());
    }
    return std::move(parts_);
  }

 private:
  // One group, one wildcard or one piece of fixed text.
  Result<void> read_step() {
    // The takes happen in this order. For "/:id", "/" is taken as char_token and "id" as
    // name_token.
    const Token char_token = take(PatternTokenType::character);
    const Token name_token = take(PatternTokenType::name);
    const Token regexp_token = take_regexp_or_wildcard(name_token);
    if (name_token != nullptr || regexp_token != nullptr) {
      std::string prefix = char_token != nullptr ? char_token->value : "";
      // Only the options' prefix character stays with the group. Example: with pathname options,
      // "/:id" keeps "/" as its prefix, while "-:id" moves "-" into the fixed text before the
      // group.
      if (!prefix.empty() && prefix != options_.prefix) {
        pending_ += prefix;
        prefix.clear();
      }
      // Flushing first keeps fixed text ahead of the group in parts_.
      ZOLVA_TRY(flush_pending());
      return add_part(prefix, name_token, regexp_token, "", take_modifier());
    }
    Token fixed = char_token;
    if (fixed == nullptr) fixed = take(PatternTokenType::escaped_character);
    if (fixed != nullptr) {
      pending_ += fixed->value;
      return {};
    }
    // Any other token must be the end. Example: a "}" with no open group fails here.
    if (take(PatternTokenType::open) != nullptr) return read_group();
    ZOLVA_TRY(flush_pending());
    if (take(PatternTokenType::end) == nullptr)
      return fail("invalid URL pattern: unexpected token");
    return {};
  }

  // "{prefix:name(regexp)suffix}" with an optional modifier after it.
  Result<void> read_group() {
    const std::string prefix = take_text();
    const Token name_token = take(PatternTokenType::name);
    const Token regexp_token = take_regexp_or_wildcard(name_token);
    const std::string suffix = take_text();
    if (take(PatternTokenType::close) == nullptr) {
      return fail("invalid URL pattern: missing } after a group");
    }
    return add_part(prefix, name_token, regexp_token, suffix, take_modifier());
  }

  Token take(PatternTokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }

  // A "*" counts as a wildcard only when no name or regexp came before it. In ":id*", the "*" is
  // left for take_modifier and gives zero_or_more.
  Token take_regexp_or_wildcard(Token name_token) {
    const Token token = take(PatternTokenType::regexp);
    if (name_token == nullptr && token == nullptr) return take(PatternTokenType::asterisk);
    return token;
  }

  Token take_modifier() {
    const Token token = take(PatternTokenType::other_modifier);
    return token != nullptr ? token : take(PatternTokenType::asterisk);
  }

  std::string take_text() {
    std::string text;
    for (;;) {
      Token token = take(PatternTokenType::character);
      if (token == nullptr) token = take(PatternTokenType::escaped_character);
      if (token == nullptr) return text;
      text += token->value;
    }
  }

  // std::exchange hands over the text and leaves pending_ empty. The encoder runs once for each
  // run of fixed text.
  Result<void> flush_pending() {
    if (pending_.empty()) return {};
    auto encoded = ZOLVA_TRY(encode_(std::exchange(pending_, {})));
    parts_.push_back(fixed_part(std::move(encoded), PatternModifier::none));
    return {};
  }

  // Any modifier value other than "?" or "*" gives one_or_more.
  static PatternModifier modifier_of(Token token) {
    if (token == nullptr) return PatternModifier::none;
    if (token->value == "?") return PatternModifier::optional;
    if (token->value == "*") return PatternModifier::zero_or_more;
    return PatternModifier::one_or_more;
  }

  Result<void> add_part(const std::string& prefix, Token name_token, Token regexp_token,
                        const std::string& suffix, Token modifier_token) {
    const PatternModifier modifier = modifier_of(modifier_token);
    if (name_token == nullptr && regexp_token == nullptr) {
      // A group of plain text: "{abc}" joins the text around it, "{abc}?" stands alone.
      if (modifier == PatternModifier::none) {
        pending_ += prefix;
        return {};
      }
      ZOLVA_TRY(flush_pending());
      // An empty group such as "{}?" adds no part.
      if (prefix.empty()) return {};
      auto encoded = ZOLVA_TRY(encode_(prefix));
      parts_.push_back(fixed_part(std::move(encoded), modifier));
      return {};
    }
    ZOLVA_TRY(flush_pending());
    PatternPart part;
    part.type = PatternPartType::regexp;
    part.modifier = modifier;
    // Example: "(.*)" becomes a full wildcard, and with pathname options "([^\/]+?)" becomes a
    // segment wildcard. Other expressions stay regexp groups with their text in value.
    if (regexp_token == nullptr) {
      part.type = PatternPartType::segment_wildcard;
    } else if (regexp_token->type == PatternTokenType::asterisk) {
      part.type = PatternPartType::full_wildcard;
    } else if (regexp_token->value == segment_wildcard_) {
      part.type = PatternPartType::segment_wildcard;
    } else if (regexp_token->value == kFullWildcardRegexp) {
      part.type = PatternPartType::full_wildcard;
    } else {
      part.value = regexp_token->value;
    }
    // The numbers count only unnamed groups. Example: "/(a)/:x/(b)" gives "0", "x", "1".
    part.name = name_token != nullptr ? name_token->value : std::to_string(next_numeric_name_++);
    if (std::ranges::any_of(parts_, [&](const PatternPart& p) { return p.name == part.name; })) {
      return fail("invalid URL pattern: repeated group name " + part.name);
    }
    // Prefix and suffix are encoded only after the name check passes.
    auto encoded_prefix = ZOLVA_TRY(encode_(prefix));
    auto encoded_suffix = ZOLVA_TRY(encode_(suffix));
    part.prefix = std::move(encoded_prefix);
    part.suffix = std::move(encoded_suffix);
    parts_.push_back(std::move(part));
    return {};
  }

  std::vector<PatternToken> tokens_;
  // Held by reference. The options and encoder must outlive the parser, which parse_pattern's
  // parameters do while run executes.
  const PatternOptions& options_;
  const PatternEncoder& encode_;
  std::string segment_wildcard_;
  std::vector<PatternPart> parts_;
  std::string pending_;
  std::size_t index_ = 0;
  int next_numeric_name_ = 0;
};

}  // namespace

Result<std::vector<PatternPart>> parse_pattern(std::string_view pattern,
                                               const PatternOptions& options,
                                               const PatternEncoder& encode) {
  auto tokens = ZOLVA_TRY(tokenize_pattern(pattern, TokenizePolicy::strict));
  return PatternParser(std::move(tokens), options, encode).run();
}

}  // namespace zolva::base

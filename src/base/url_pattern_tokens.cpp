/*
 * Cuts URL pattern text into tokens. tokenize_pattern first repairs the bytes with utf8_lossy, so
 * code_point_at always reads valid UTF-8, and token offsets count bytes of that repaired text. The
 * Tokenizer keeps index_ at the start of the current token and next_index_ just past the current
 * code point. Each reader appends one token through add, which moves index_ to the next token's
 * start, where run seeks again. Under the strict policy error stops with a failure; under the
 * lenient one it records the bad text as an invalid_character token and reading goes on.
 */
#include "base/url_pattern_tokens.hpp"

#include <unicode/uchar.h>

#include <utility>

#include "base/utf8.hpp"

namespace zolva::base {

CodePoint code_point_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The lead byte alone sets the length, and the mask keeps its payload bits: 0x1F for 2 bytes,
  // 0x0F for 3, 0x07 for 4. For "é" (C3 A9), 0xC3 & 0x1F = 0x03, then 0x03 << 6 | 0x29 = 0xE9.
  char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length && at + k < text.size(); ++k) {
    c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
  }
  return {c, length};
}

// A first code point must have ICU's ID_Start property; later ones need ID_Continue or must be
// U+200C or U+200D; "$" and "_" pass in either place.
bool is_pattern_name_code_point(char32_t c, bool first) {
  if (c == U'$' || c == U'_') return true;
  const auto code_point = static_cast<UChar32>(c);
  if (first) return u_hasBinaryProperty(code_point, UCHAR_ID_START) != 0;
  return c == U'\u200C' || c == U'\u200D' ||
         u_hasBinaryProperty(code_point, UCHAR_ID_CONTINUE) != 0;
}

namespace {

bool is_ascii(char32_t c) {
  return c < 0x80;
}

// Walks the text code point by code point, with byte offsets as positions.
class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  Result<std::vector<PatternToken>> run() {
    while (index_ < input_.size()) {
      seek(index_);
      ZOLVA_TRY(read_token());
    }
    // The end token sits at the input's length with an empty value, so a reader always finds one
    // last token.
    add(PatternTokenType::end, index_, index_, 0);
    return std::move(tokens_);
  }

 private:
  Result<void> read_token() {
    switch (code_point_) {
      case U'*':
        return add_single(PatternTokenType::asterisk);
      case U'+':
      case U'?':
        return add_single(PatternTokenType::other_modifier);
      case U'{':
        return add_single(PatternTokenType::open);
      case U'}':
        return add_single(PatternTokenType::close);
      case U'\\':
        return read_escape();
      case U':':
        return read_name();
      case U'(':
        return read_regexp();
      default:
        return add_single(PatternTokenType::character);
    }
  }

  Result<void> read_escape() {
    if (next_index_ == input_.size()) return error(next_index_, index_, "lone \\ at the end");
    const std::size_t escaped = next_index_;
    advance();
    add(PatternTokenType::escaped_character, next_index_, escaped, next_index_ - escaped);
    return {};
  }

  Result<void> read_name() {
    const std::size_t start = next_index_;
    std::size_t position = start;
    while (position < input_.size()) {
      seek(position);
      // Only the first code point after ":" is held to the starting rules. For ":id/" the loop
      // stops at "/", giving the name "id" with the next token starting at "/".
      if (!is_pattern_name_code_point(code_point_, position == start)) break;
      position = next_index_;
    }
    // With no name, only the ":" becomes invalid, and reading resumes right after it.
    if (position <= start) return error(start, index_, "missing name after :");
    add(PatternTokenType::name, position, start, position - start);
    return {};
  }

  // A regexp group ends at its matching ")"; only ASCII is allowed inside, and a nested
  // group must start with "(?" so that it captures nothing.
  Result<void> read_regexp() {
    const std::size_t start = next_index_;
    std::size_t position = start;
    int depth = 1;
    while (position < input_.size()) {
      seek(position);
      // Every error here ends the invalid token at start, so under the lenient policy only the "("
      // is marked and the group's contents are tokenized again as ordinary text.
      if (!is_ascii(code_point_)) return error(start, index_, "non-ASCII character in a regexp");
      if (position == start && code_point_ == U'?') {
        return error(start, index_, "regexp group starting with ?");
      }
      if (code_point_ == U'\\') {
        if (position == input_.size() - 1) return error(start, index_, "lone \\ in a regexp");
        advance();
        if (!is_ascii(code_point_)) return error(start, index_, "non-ASCII character in a regexp");
        position = next_index_;
        continue;
      }
      if (code_point_ == U')') {
        if (--depth == 0) {
          position = next_index_;
          break;
        }
      } else if (code_point_ == U'(') {
        ++depth;
        if (position == input_.size() - 1) return error(start, index_, "unclosed regexp group");
        const std::size_t after_open = next_index_;
        // Peeks at the code point after "(" and then rewinds, so that the "?" is scanned again as
        // an ordinary character of the group.
        advance();
        if (code_point_ != U'?') return error(start, index_, "capturing group inside a regexp");
        next_index_ = after_open;
      }
      position = next_index_;
    }
    if (depth != 0) return error(start, index_, "unclosed regexp group");
    // position is past the closing ")", which the value leaves out: for "(a)" at offset 0, start
    // is 1, position 3 and length 1.
    const std::size_t length = position - start - 1;
    if (length == 0) return error(start, index_, "empty regexp group");
    add(PatternTokenType::regexp, position, start, length);
    return {};
  }

  void seek(std::size_t at) {
    next_index_ = at;
    advance();
  }

  void advance() {
    const CodePoint next = code_point_at(input_, next_index_);
    code_point_ = next.value;
    next_index_ += next.length;
  }

  Result<void> add_single(PatternTokenType type) {
    add(type, next_index_, index_, next_index_ - index_);
    return {};
  }

  void add(PatternTokenType type, std::size_t next_position, std::size_t value_position,
           std::size_t value_length) {
    tokens_.push_back({type, index_, std::string(input_.substr(value_position, value_length))});
    index_ = next_position;
  }

  Result<void> error(std::size_t next_position, std::size_t value_position, std::string_view why) {
    if (policy_ == TokenizePolicy::strict) {
      return fail("invalid URL pattern: " + std::string(why));
    }
    add(PatternTokenType::invalid_character, next_position, value_position,
        next_position - value_position);
    return {};
  }

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<PatternToken> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

}  // namespace

Result<std::vector<PatternToken>> tokenize_pattern(std::string_view input, TokenizePolicy policy) {
  // The Tokenizer only views text, which lives until run returns; tokens hold copies of their
  // values, so they stay valid afterwards.
  const std::string text = utf8_lossy(input);
  return Tokenizer(text, policy).run();
}

}  // namespace zolva::base

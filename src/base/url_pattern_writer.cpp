/*
 * Writes a parsed part list back out in two forms. write_pattern_regexp builds one anchored
 * expression with one capture group for each part that is not fixed text, pushing the part names
 * in the order their groups open. write_pattern_string emits pattern text that should parse back
 * into the same parts. For each group it looks at the neighbouring parts, since braces, an
 * explicit regexp or a backslash are needed wherever the bare form would merge with the text
 * around it.
 */
#include "base/url_pattern_writer.hpp"

#include "base/url_pattern_tokens.hpp"

namespace zolva::base {

namespace {

std::string_view modifier_text(PatternModifier modifier) {
  switch (modifier) {
    case PatternModifier::none:
      return "";
    case PatternModifier::optional:
      return "?";
    case PatternModifier::zero_or_more:
      return "*";
    case PatternModifier::one_or_more:
      return "+";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

bool repeats(PatternModifier modifier) {
  return modifier == PatternModifier::zero_or_more || modifier == PatternModifier::one_or_more;
}

std::string escape_pattern_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Works byte by byte: UTF-8 continuation bytes are 0x80 or above and never match. "a:b"
    // becomes "a\:b".
    if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string group_regexp(const PatternPart& part, const PatternOptions& options) {
  switch (part.type) {
    case PatternPartType::segment_wildcard:
      return segment_wildcard_regexp(options);
    case PatternPartType::full_wildcard:
      return std::string(kFullWildcardRegexp);
    default:
      return part.value;
  }
}

// A name starting with a digit is never written as ":name"; custom_name below is false for it.
bool starts_with_digit(std::string_view text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// Whether a group must be written in braces so that it reads back the same: it has a suffix
// or an unusual prefix, or the text next to it would otherwise merge into it.
bool needs_braces(const PatternPart& part, const PatternPart* previous, const PatternPart* next,
                  const PatternOptions& options) {
  if (!part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix)) {
    return true;
  }
  const bool custom_name = !starts_with_digit(part.name);
  if (custom_name && part.type == PatternPartType::segment_wildcard &&
      part.modifier == PatternModifier::none && next != nullptr && next->prefix.empty() &&
      next->suffix.empty()) {
    // A named segment wildcard would swallow what follows: ":id" before fixed text "x" reads back
    // as ":idx", and before an unnamed group written as "(...)" it reads back as one group.
    if (next->type == PatternPartType::fixed_text) {
      if (!next->value.empty() &&
          is_pattern_name_code_point(code_point_at(next->value, 0).value, false)) {
        return true;
      }
    } else if (starts_with_digit(next->name)) {
      return true;
    }
  }
  // Fixed text ending in the default prefix would otherwise merge into a prefixless group as its
  // prefix: "/a/" then ":id" is written "/a/{:id}".
  return part.prefix.empty() && previous != nullptr &&
         previous->type == PatternPartType::fixed_text && !previous->value.empty() &&
         !options.prefix.empty() && previous->value.ends_with(options.prefix);
}

std::string write_group(const PatternPart& part, const PatternPart* previous,
                        const PatternPart* next, const PatternOptions& options) {
  const bool custom_name = !starts_with_digit(part.name);
  const bool braces = needs_braces(part, previous, next, options);
  std::string out = braces ? "{" : "";
  out += escape_pattern_text(part.prefix);
  if (custom_name) out += ":" + part.name;
  if (part.type == PatternPartType::regexp) {
    out += "(" + part.value + ")";
  } else if (part.type == PatternPartType::segment_wildcard && !custom_name) {
    out += "(" + segment_wildcard_regexp(options) + ")";
  } else if (part.type == PatternPartType::full_wildcard) {
    // A bare "*" right after a group with no modifier would read as that group's modifier (":id*"
    // instead of ":id" then "*"), so in that case the wildcard is written as an explicit regexp
    // group.
    const bool bare_star_reads_back =
        previous == nullptr || previous->type == PatternPartType::fixed_text ||
        previous->modifier != PatternModifier::none || braces || !part.prefix.empty();
    if (!custom_name && bare_star_reads_back) {
      out += "*";
    } else {
      out += "(" + std::string(kFullWildcardRegexp) + ")";
    }
  }
  // A suffix starting with a name character would lengthen the name, so name "id" with suffix "x"
  // is written "{:id\x}".
  if (part.type == PatternPartType::segment_wildcard && custom_name && !part.suffix.empty() &&
      is_pattern_name_code_point(code_point_at(part.suffix, 0).value, false)) {
    out += "\\";
  }
  out += escape_pattern_text(part.suffix);
  if (braces) out += "}";
  out += modifier_text(part.modifier);
  return out;
}

}  // namespace

PatternRegexp write_pattern_regexp(std::span<const PatternPart> parts,
                                   const PatternOptions& options) {
  PatternRegexp out{"^", {}};
  std::string& re = out.source;
  for (const PatternPart& part : parts) {
    const std::string_view modifier = modifier_text(part.modifier);
    if (part.type == PatternPartType::fixed_text) {
      if (part.modifier == PatternModifier::none) {
        re += escape_regexp_text(part.value);
      } else {
        // The non-capturing group makes the modifier cover the whole text rather than its last
        // character.
        re += "(?:" + escape_regexp_text(part.value) + ")" + std::string(modifier);
      }
      continue;
    }
    out.names.push_back(part.name);
    const std::string value = group_regexp(part, options);
    const std::string prefix = escape_regexp_text(part.prefix);
    const std::string suffix = escape_regexp_text(part.suffix);
    if (prefix.empty() && suffix.empty()) {
      // For a repeat the capture wraps the whole run, so "*" over three segments yields one
      // capture holding all three, not just the last.
      re += repeats(part.modifier) ? "((?:" + value + ")" + std::string(modifier) + ")"
                                   : "(" + value + ")" + std::string(modifier);
    } else if (!repeats(part.modifier)) {
      re += "(?:" + prefix + "(" + value + ")" + suffix + ")" + std::string(modifier);
    } else {
      // Repeated with a prefix or suffix: "/a/b/c" for "/:x+" is one group holding "a/b/c".
      re += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" +
            suffix + ")";
      // With "*" the prefix, capture and suffix together become optional; "+" needs at least one
      // value.
      if (part.modifier == PatternModifier::zero_or_more) re += "?";
    }
  }
  re += "$";
  return out;
}

std::string write_pattern_string(std::span<const PatternPart> parts,
                                 const PatternOptions& options) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const PatternPart& part = parts[i];
    if (part.type == PatternPartType::fixed_text) {
      if (part.modifier == PatternModifier::none) {
        out += escape_pattern_text(part.value);
      } else {
        // Braces keep the modifier on the whole text: "ab" with "?" is written "{ab}?".
        out +=
            "{" + escape_pattern_text(part.value) + "}" + std::string(modifier_text(part.modifier));
      }
      continue;
    }
    const PatternPart* previous = i > 0 ? &parts[i - 1] : nullptr;
    const PatternPart* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    out += write_group(part, previous, next, options);
  }
  return out;
}

}  // namespace zolva::base

/*
 * Writes and reads the window-state file. kFields pairs each field's name with a member pointer,
 * so writing walks it in order and reading maps a key to the member to fill. Reading goes through
 * StateReader, a SAX handler that tracks nesting depth and builds each window's state as its
 * fields arrive. It stops the parse at the first thing out of shape, so no partial map is ever
 * returned.
 */
#include "shell/window_state/window_state_file.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace zolva::shell {
namespace {

using Member =
    std::variant<std::uint32_t WindowState::*, std::int32_t WindowState::*, bool WindowState::*>;

struct Field {
  std::string_view name;
  Member member;
};

// The file's fields, in the order they are written.
constexpr std::array<Field, 10> kFields{{
    {"width", &WindowState::width},
    {"height", &WindowState::height},
    {"x", &WindowState::x},
    {"y", &WindowState::y},
    {"prev_x", &WindowState::prev_x},
    {"prev_y", &WindowState::prev_y},
    {"maximized", &WindowState::maximized},
    {"visible", &WindowState::visible},
    {"decorated", &WindowState::decorated},
    {"fullscreen", &WindowState::fullscreen},
}};

// A linear search. An unknown name yields nullopt, which makes the reader skip that member's
// value.
std::optional<std::size_t> field_index(std::string_view name) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].name == name) return i;
  }
  return std::nullopt;
}

// A scalar as the parser reports it; monostate stands for any value no field accepts
// (null, strings, numbers with a fraction or an exponent).
using Scalar = std::variant<std::monostate, bool, std::int64_t, std::uint64_t>;

// Only bool into a bool field, or a whole number into an integer field, is accepted. in_range
// rejects values that do not fit, e.g. -1 for width (uint32) or 3000000000 for x (int32). A
// monostate never matches anything.
bool assign(WindowState& state, const Member& member, const Scalar& value) {
  return std::visit(
      [&state](auto field, const auto& given) {
        using Target = std::remove_reference_t<decltype(state.*field)>;
        using Given = std::decay_t<decltype(given)>;
        if constexpr (std::is_same_v<Target, bool> && std::is_same_v<Given, bool>) {
          state.*field = given;
          return true;
        } else if constexpr (!std::is_same_v<Target, bool> &&
                             (std::is_same_v<Given, std::int64_t> ||
                              std::is_same_v<Given, std::uint64_t>)) {
          if (!std::in_range<Target>(given)) return false;
          state.*field = static_cast<Target>(given);
          return true;
        } else {
          return false;
        }
      },
      member, value);
}

// Builds the map straight from the parser's events, so that a field given twice is
// seen (a parsed document would keep only one of them). Returning false stops parsing.
class StateReader {
 public:
  using Json = nlohmann::json;

  bool null() { return scalar(std::monostate{}); }
  bool boolean(bool value) { return scalar(value); }
  bool number_integer(Json::number_integer_t value) { return scalar(std::int64_t{value}); }
  bool number_unsigned(Json::number_unsigned_t value) { return scalar(std::uint64_t{value}); }
  bool number_float(Json::number_float_t, const Json::string_t&) {
    return scalar(std::monostate{});
  }
  bool string(Json::string_t&) { return scalar(std::monostate{}); }
  bool binary(Json::binary_t&) { return scalar(std::monostate{}); }

  bool start_object(std::size_t) {
    switch (depth_) {
      case kOutside:
        break;
      case kInMap:
        // Each window object starts from the default state with no field marked as seen.
        window_ = WindowState{};
        seen_.reset();
        break;
      case kInWindow:
        // An object as the value of a known field fails; under an unknown member it is walked and
        // ignored.
        if (field_) return false;
        break;
    }
    ++depth_;
    return true;
  }

  bool start_array(std::size_t) {
    // Arrays are refused at the top level, as a window, and as a known field's value. Under an
    // unknown member they are skipped like objects.
    if (depth_ < kInWindow || (depth_ == kInWindow && field_)) return false;
    ++depth_;
    return true;
  }

  bool end_object() {
    if (depth_ == kInWindow) {
      // A window must have all ten fields by its closing brace; otherwise the parse stops.
      if (!seen_.all()) return false;
      states_.emplace(label_, window_);
    }
    --depth_;
    return true;
  }

  bool end_array() {
    // No check is needed: start_array has already refused arrays everywhere they would matter.
    --depth_;
    return true;
  }

  bool key(Json::string_t& name) {
    if (depth_ == kInMap) {
      // A label already completed is refused, which is what makes a file with a repeated label
      // count as absent.
      if (states_.contains(name)) return false;
      label_ = std::move(name);
    } else if (depth_ == kInWindow) {
      // field_ stays set until the next key, so scalar and start_object judge a value by the
      // member it belongs to.
      field_ = field_index(name);
      // Repeating a known field stops the parse; a repeated unknown member is ignored.
      if (field_ && seen_.test(*field_)) return false;
    }
    return true;
  }

  // Answering false makes sax_parse return false instead of throwing for a syntax error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  WindowStateMap take_states() { return std::move(states_); }

 private:
  // Nesting levels: deeper than a window is the inside of an ignored member.
  static constexpr int kOutside = 0;
  static constexpr int kInMap = 1;
  static constexpr int kInWindow = 2;

  bool scalar(const Scalar& value) {
    // A scalar at the top level, or standing in for a whole window, is refused.
    if (depth_ < kInWindow) return false;
    if (depth_ > kInWindow || !field_) return true;
    // The field is marked seen before the assignment; if the assignment fails, the parse stops
    // anyway.
    seen_.set(*field_);
    return assign(window_, kFields[*field_].member, value);
  }

  int depth_ = kOutside;
  std::string label_;
  WindowState window_;
  std::optional<std::size_t> field_;
  std::bitset<kFields.size()> seen_;
  WindowStateMap states_;
};

}  // namespace

std::string write_window_states(const WindowStateMap& states) {
  auto file = nlohmann::ordered_json::object();
  for (const auto& [label, state] : states) {
    auto& window = file[label] = nlohmann::ordered_json::object();
    for (const auto& field : kFields) {
      std::visit([&](auto member) { window[std::string(field.name)] = state.*member; },
                 field.member);
    }
  }
  // Indent 2, non-ASCII kept as is, and invalid UTF-8 replaced rather than thrown on.
  return file.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<WindowStateMap> read_window_states(std::string_view text) {
  StateReader reader;
  try {
    // sax_parse answers false whenever a handler returned false, which covers every refusal above.
    if (!nlohmann::json::sax_parse(text, &reader)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return reader.take_states();
}

}  // namespace zolva::shell

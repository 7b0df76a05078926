#pragma once
// Filling placeholders in a page script. Safe on any thread.
#include <string>
#include <string_view>
#include <vector>

namespace zolva::bridge {

struct TemplateValue {
  std::string_view placeholder;
  std::string_view text;
};

// Replaces every occurrence of each placeholder with its text in one pass over `source`, so a
// text that happens to contain a placeholder is never filled in again.
std::string fill_template(std::string_view source, const std::vector<TemplateValue>& values);

}  // namespace zolva::bridge

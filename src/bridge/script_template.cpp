/*
 * Fills a script template in one left-to-right pass: the nearest placeholder from the current
 * position is found, the source before it and its text are appended, and scanning resumes after
 * the placeholder in the source.
 */
#include "bridge/script_template.hpp"

namespace zolva::bridge {

namespace {

struct Match {
  std::size_t at = std::string_view::npos;
  const TemplateValue* value = nullptr;
};

Match first_placeholder(std::string_view source, std::size_t from,
                        const std::vector<TemplateValue>& values) {
  Match first;
  for (const auto& value : values) {
    // An empty placeholder would match at `from` without advancing it, so the loop would never
    // end.
    if (value.placeholder.empty()) continue;
    const auto at = source.find(value.placeholder, from);
    // Strict less-than: when two placeholders match at the same position, the one listed earlier
    // in `values` wins.
    if (at < first.at) first = {at, &value};
  }
  return first;
}

}  // namespace

std::string fill_template(std::string_view source, const std::vector<TemplateValue>& values) {
  std::string filled;
  std::size_t from = 0;
  for (auto match = first_placeholder(source, from, values); match.value != nullptr;
       match = first_placeholder(source, from, values)) {
    filled.append(source.substr(from, match.at - from)).append(match.value->text);
    from = match.at + match.value->placeholder.size();
  }
  filled.append(source.substr(from));
  return filled;
}

}  // namespace zolva::bridge

#include "platform/gtk/installer_arguments.hpp"

namespace zolva::platform::gtk {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Appends the run of backslashes at `i`. Before a double quote each pair stands for one
// backslash and an odd one escapes the quote. Leaves `i` on the last character used.
void read_backslashes(std::string_view text, std::size_t& i, std::string& word) {
  std::size_t count = 0;
  while (i + count < text.size() && text[i + count] == '\\') ++count;
  const bool before_quote = i + count < text.size() && text[i + count] == '"';
  if (!before_quote) {
    word.append(count, '\\');
    i += count - 1;
    return;
  }
  word.append(count / 2, '\\');
  if (count % 2 == 1) {
    word += '"';
    i += count;
  } else {
    i += count - 1;  // the quote is read on its own next
  }
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && is_blank(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      read_backslashes(text, i, word);
    } else if (c == '"' && quoted && i + 1 < text.size() && text[i + 1] == '"') {
      word += '"';  // "" inside quotes stands for one quote
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

}  // namespace zolva::platform::gtk

// The window-state file reader, and the writer over whatever it reads.
// Input: the file's text.
#include "fuzz_input.hpp"
#include "shell/window_state/window_state_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zolva::shell;
  const auto states = read_window_states(zolva::fuzz::as_text(data, size));
  if (!states) return 0;
  const auto again = read_window_states(write_window_states(*states));
  zolva::fuzz::check(again && *again == *states, "a written file reads back unchanged");
  return 0;
}

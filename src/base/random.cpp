#include "base/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace zolva::base {

void fill_random(std::span<std::byte> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without a working generator no secret can be made; going on would be worse.
      std::abort();
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace zolva::base

/*
 * Makes each run's invoke key: sixteen random bytes, Z85-encoded.
 */
#include "bridge/invoke_key.hpp"

#include "base/random.hpp"
#include "base/z85.hpp"

namespace zolva::bridge {

std::string make_invoke_key() {
  return base::z85_encode(base::random_bytes<16>());
}

}  // namespace zolva::bridge

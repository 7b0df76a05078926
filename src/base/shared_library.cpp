/*
 * Opens libraries with dlopen, resolving every symbol at once and keeping them local, and looks
 * functions up by name with dlsym.
 */
#include "base/shared_library.hpp"

#include <dlfcn.h>

namespace zolva::base {

Result<SharedLibrary> SharedLibrary::open(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    return fail(error != nullptr ? error : std::string(soname) + " could not be loaded");
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::address_of(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace zolva::base

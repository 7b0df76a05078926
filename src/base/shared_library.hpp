#pragma once
// A system library opened when it is first needed rather than when the program starts. It is
// kept out of the program's global symbol scope, so start-up neither loads it nor searches it
// while binding everything else (the update code's libraries pull in a dozen more). Any thread.
#include <string>

#include "base/result.hpp"

namespace zolva::base {

class SharedLibrary {
 public:
  // Opens the library named `soname` ("libcurl.so.4"), or the loader's error text.
  static Result<SharedLibrary> open(const char* soname);

  // Points `function` at the library's function `name`; false when it has none.
  template <class Function>
  bool bind(const char* name, Function*& function) const {
    function = reinterpret_cast<Function*>(address_of(name));
    return function != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* address_of(const char* name) const;

  void* handle_;  // never closed: functions taken from it may run until the program ends
};

}  // namespace zolva::base

#pragma once
// The main thread, the one that runs the event loop, as the platform records it when it is
// set up. Debug builds check with it that the functions meant for that thread run there.
//
// Threads: any.
#include <cassert>

namespace zolva::base {

// Records the calling thread as the main one.
void record_main_thread();

// True on the main thread, and on every thread while none is recorded: code driven
// without the platform (tests with a stand-in for it) has no main thread to keep to.
bool on_main_thread();

// Debug builds: stops the program when called off the main thread.
inline void assert_main_thread() {
  assert(on_main_thread() && "called off the main thread");
}

}  // namespace zolva::base

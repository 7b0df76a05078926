#pragma once
// A small pool of worker threads for work that must not hold up the event loop
// (the update commands). Created on first use, shared by the whole program.
#include <functional>

namespace zolva::framework {

// Any thread: runs `task` on a worker; the caller keeps no handle to it.
void spawn_task(std::function<void()> task);

}  // namespace zolva::framework

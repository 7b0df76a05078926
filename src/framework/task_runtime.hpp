#pragma once
// Work that must not hold up the event loop (the update commands). Every task runs on a
// thread of its own, so a task that waits for ever (a network exchange has no time limit)
// holds up only itself. The application owns the runtime and stops it when its event loop
// has ended: every task is asked to stop through its stop token and is waited for, so no
// task outlives the application.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "base/result.hpp"

namespace zolva::framework {

class TaskRuntime {
 public:
  using Task = std::function<void(std::stop_token)>;

  TaskRuntime() = default;
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;
  ~TaskRuntime() { stop(); }

  // Any thread: runs `task` on a new thread; the caller keeps no handle to it. Fails, and
  // `task` never runs, when no thread can be started or the runtime has stopped.
  base::Result<void> spawn(Task task);

  // Any thread but a task's own: asks every task to stop and waits until all have
  // returned. Tasks must watch their token wherever they could wait long.
  void stop();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  std::mutex mutex_;
  std::stop_source stop_source_;
  bool stopped_ = false;
  std::vector<Worker> workers_;  // a finished one is joined at the next spawn
};

}  // namespace zolva::framework

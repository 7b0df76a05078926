/*
 * Starts one thread per task and tracks each one in workers_ under the mutex. The next spawn joins
 * threads that have finished, and stop joins all that remain.
 */
#include "framework/task_runtime.hpp"

#include <system_error>

namespace zolva::framework {

base::Result<void> TaskRuntime::spawn(Task task) {
  std::lock_guard lock(mutex_);
  if (stopped_) return base::fail("the program is ending");
  // Joins threads whose task has returned, so workers_ does not grow with every spawn.
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.finished->load()) return false;
    worker.thread.join();
    return true;
  });
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // Reserving first means push_back cannot throw once the thread is running; destroying a joinable
  // std::thread there would end the program.
  workers_.reserve(workers_.size() + 1);  // a started thread must find its place
  try {
    std::thread thread([task = std::move(task), stop = stop_source_.get_token(), finished] {
      task(stop);
      finished->store(true);
    });
    workers_.push_back({std::move(thread), std::move(finished)});
  } catch (const std::system_error& error) {
    return base::fail(error.what());
  }
  return {};
}

void TaskRuntime::stop() {
  std::vector<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    stop_source_.request_stop();
    // Threads are joined outside the lock. A task that calls spawn during stop gets the "ending"
    // failure instead of a deadlock.
    workers = std::move(workers_);
  }
  for (Worker& worker : workers) worker.thread.join();
}

}  // namespace zolva::framework

#include "framework/task_runtime.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zolva::framework {

namespace {

class TaskRuntime {
 public:
  explicit TaskRuntime(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
    // Workers live as long as the process; the process may end from inside a task.
    for (auto& thread : threads_) thread.detach();
  }

  void spawn(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
};

}  // namespace

void spawn_task(std::function<void()> task) {
  // Never destroyed: detached workers may still wait on it while the process exits.
  static auto* runtime = new TaskRuntime(std::max(2u, std::thread::hardware_concurrency()));
  runtime->spawn(std::move(task));
}

}  // namespace zolva::framework

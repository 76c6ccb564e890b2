/*
 * Runs numbered jobs on one lazily built pool that takes one batch at a time. The calling thread
 * publishes a batch from its own stack, wakes the workers, draws job numbers beside them from a
 * shared atomic counter, then waits until the batch is finished and released. The pool pointer and
 * the wanted thread count have no lock, so the public functions belong to one thread at a time and
 * must not be called from inside a job.
 */
#include "ai/shared/estimate/estimate_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kMostThreads = 8;

struct Batch {
  void (*job)(void*, int32_t) = nullptr;
  void* context = nullptr;
  int32_t count = 0;
  std::atomic<int32_t> next{0};
  std::atomic<int32_t> finished{0};
  int32_t holders = 0;  // workers that still hold the batch (under the lock)
};

class Workers {
 public:
  explicit Workers(int32_t threads) {
    // Counts from 1 because the caller works too: 8 threads start 7 workers. They start in the
    // constructor body, once the mutex and conditions they use exist.
    for (int32_t i = 1; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  int32_t Threads() const { return static_cast<int32_t>(threads_.size()) + 1; }

  void Run(Batch& batch) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch_ = &batch;
      ++generation_;
    }
    wake_.notify_all();
    Work(batch);
    std::unique_lock<std::mutex> lock(mutex_);
    // Finished jobs alone are not enough: a worker may still be reading the counter of this batch,
    // which dies when the caller returns.
    done_.wait(lock, [&] { return batch.finished.load() == batch.count && batch.holders == 0; });
    batch_ = nullptr;
  }

 private:
  static void Work(Batch& batch) {
    for (int32_t i = batch.next.fetch_add(1); i < batch.count; i = batch.next.fetch_add(1)) {
      batch.job(batch.context, i);
      batch.finished.fetch_add(1);
    }
  }

  void Loop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // The generation keeps a worker from taking the same batch twice; the null test covers one
      // that wakes after Run has ended.
      wake_.wait(lock, [&] { return stop_ || (generation_ != seen && batch_ != nullptr); });
      if (stop_) return;
      seen = generation_;
      Batch& batch = *batch_;
      ++batch.holders;
      lock.unlock();
      Work(batch);
      lock.lock();
      --batch.holders;
      done_.notify_all();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Batch* batch_ = nullptr;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

int32_t MachineThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<int32_t>(cores == 0 ? 1 : static_cast<int32_t>(cores), 1, kMostThreads);
}

int32_t gWanted = 0;  // 0: the machine's cores
std::unique_ptr<Workers> gWorkers;

Workers& Pool() {
  const int32_t threads = gWanted > 0 ? std::min(gWanted, kMostThreads) : MachineThreads();
  if (gWorkers == nullptr || gWorkers->Threads() != threads) {
    gWorkers.reset();
    gWorkers = std::make_unique<Workers>(threads);
  }
  return *gWorkers;
}

}  // namespace

void RunEstimateJobs(int32_t count, void (*job)(void*, int32_t), void* context) {
  if (count <= 0) return;
  Workers& workers = Pool();
  if (workers.Threads() == 1 || count == 1) {
    for (int32_t i = 0; i < count; ++i) job(context, i);
    return;
  }
  Batch batch;
  batch.job = job;
  batch.context = context;
  batch.count = count;
  workers.Run(batch);
}

void SetEstimateThreads(int32_t threads) {
  gWanted = threads > 0 ? threads : 0;
  gWorkers.reset();
}

int32_t EstimateThreads() { return Pool().Threads(); }

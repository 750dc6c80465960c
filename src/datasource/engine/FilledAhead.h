#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "datasource/engine/ImportThreads.h"

namespace lorvane {

// Fills batches on a thread of its own, at most `depth` ahead of the one
// taking them, so that filling and using them overlap. `fill` fills the
// batch it is given (a used one back from the taker when there is one, so
// its room is kept) and answers whether more follow; what it throws reaches
// the taker after the batches before it, the one it was filling included.
template <class Batch>
class FilledAhead {
 public:
  FilledAhead(std::function<bool(Batch&)> fill, size_t depth) : fill_(std::move(fill)), depth_(depth) {
    thread_ = startImportThread([this] { run(); });
  }
  ~FilledAhead() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  FilledAhead(const FilledAhead&) = delete;
  FilledAhead& operator=(const FilledAhead&) = delete;

  // Hands `batch` back to be filled again and puts the next filled one in
  // its place; false (and an empty batch) at the end. Rethrows what filling
  // threw once the batches before it are taken.
  bool take(Batch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (spare_.size() < depth_) spare_.push_back(std::move(batch));
    batch = Batch{};
    changed_.notify_all();
    changed_.wait(lock, [this] { return !filled_.empty() || finished_; });
    if (filled_.empty()) {
      if (error_) std::rethrow_exception(error_);
      return false;
    }
    batch = std::move(filled_.front());
    filled_.pop_front();
    return true;
  }

 private:
  void run() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || filled_.size() < depth_; });
        if (stop_) return;
        if (!spare_.empty()) {
          batch = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      bool more = false;
      std::exception_ptr error;
      try {
        more = fill_(batch);
      } catch (...) {
        error = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        try {
          filled_.push_back(std::move(batch));
        } catch (...) {
          // No room to hand the batch over: the taker hears why.
          error = std::current_exception();
          more = false;
        }
        error_ = error;
        finished_ = !more;
      }
      changed_.notify_all();
      if (!more) return;
    }
  }

  std::function<bool(Batch&)> fill_;
  const size_t depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> filled_;
  std::vector<Batch> spare_;
  bool finished_ = false, stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace lorvane

#pragma once

#include <atomic>
#include <string>

// The record of a worker job whose caller polls for its end once per frame
// instead of being called back. The worker writes the results (fields of a
// derived record, or whatever the job body fills in), then `failed` and
// `error`, and sets the completion flag last with release order; the main
// thread reads the flag with acquire order and only then the results.
// A job always completes: one whose body threw completes with failed set
// and the error's text.
struct PolledJob {
  PolledJob() = default;
  PolledJob(const PolledJob&) = delete;
  PolledJob& operator=(const PolledJob&) = delete;
  virtual ~PolledJob() = default;

  std::atomic<bool> isDone{false};
  bool failed = false;
  std::string error;

  // Worker side: the results are written; publish them.
  void Complete() { isDone.store(true, std::memory_order_release); }
  // Worker side: the body failed with `why`.
  void Fail(std::string why);
  // Poller side: true once the results may be read.
  bool IsDone() const { return isDone.load(std::memory_order_acquire); }
};

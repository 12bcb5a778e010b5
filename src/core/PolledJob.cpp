#include "core/PolledJob.h"

#include <utility>

void PolledJob::Fail(std::string why) {
  failed = true;
  error = std::move(why);
  Complete();
}

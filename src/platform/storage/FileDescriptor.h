#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

// An open file descriptor, closed on scope exit unless closed earlier; keeps
// early returns from leaking descriptors.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result: close can be where a delayed write
  // error (NFS, quota) finally shows up, so it must be checked.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

}  // namespace platform

// full_disk.h: a full disk for the length of a scope, without root: the
// process's file size limit (RLIMIT_FSIZE) set to `bytes`, so no file grows
// past it. A write across the limit is cut short there and the next one fails
// with EFBIG, as writes on a full disk are cut short and then fail with ENOSPC.
//
//   { FullDisk full(fs::file_size(path));  ... writes that cannot grow the file ... }
//
// SIGXFSZ, which the limit would raise, is ignored meanwhile. The limit is the
// whole process's: keep such scopes to one thread's work.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

class FullDisk {
 public:
  explicit FullDisk(uintmax_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lim = saved_;
    lim.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &lim);
    savedSignal_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedSignal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedSignal_ = SIG_DFL;
};

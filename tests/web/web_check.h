// web_check.h: the few checks the browser-only programs under tests/web use.
// gtest is not built for wasm; these print the failing line and exit non-zero.
// A check that ends in a later callback calls WebCheckDone; main's return
// alone leaves the runtime waiting for it.
#pragma once

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

inline int gWebCheckFailures = 0;

#define CHECK(cond)                                                        \
  do {                                                                     \
    if (!(cond)) {                                                         \
      std::printf("FAILED %s:%d: %s\n", __FILE__, __LINE__, #cond);       \
      ++gWebCheckFailures;                                                 \
    }                                                                      \
  } while (0)
#define CHECK_EQ(a, b) CHECK((a) == (b))

inline void WebCheckDone() {
  std::printf(gWebCheckFailures ? "%d checks FAILED\n" : "all checks passed\n", gWebCheckFailures);
  std::fflush(stdout);
  emscripten_force_exit(gWebCheckFailures ? 1 : 0);
}

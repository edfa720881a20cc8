#pragma once
// The largest single allocation made through operator new since the last Reset: how a test sees
// what a peer's claims made the code ask for, without letting a 4 GiB request happen for real
// (requests above the limit fail with std::bad_alloc).

#include <cstddef>

namespace kemlog::testing {

struct LargestAllocation {
  static void Reset();
  static size_t Size();
};

}  // namespace kemlog::testing

// Both x86-64 line-end searches, whichever this processor would choose.
#include "textbasics/linebreak_x86.h"

#include <gtest/gtest.h>

#include "textbasics/testing/linebreak_cases.h"

namespace {

TEST(FindLineBreakX86Test, Sse2FindsTheFirstBreakWhereverItStands) {
  linebreak_cases::ExpectFindsEveryBreak(FindLineBreakSse2);
}

TEST(FindLineBreakX86Test, Avx2FindsTheFirstBreakWhereverItStands) {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
  linebreak_cases::ExpectFindsEveryBreak(FindLineBreakAvx2);
}

}  // namespace

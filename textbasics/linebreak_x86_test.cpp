// Both x86-64 line-end markings, whichever this processor would choose.
#include "textbasics/linebreak_x86.h"

#include <gtest/gtest.h>

#include "textbasics/testing/linebreak_cases.h"

namespace {

TEST(LineBreakX86Test, Sse2MarksEveryBreakWhereverItStands) {
  linebreak_cases::ExpectMarksEveryBreak(MarkLineBreaksSse2);
}

TEST(LineBreakX86Test, Avx2MarksEveryBreakWhereverItStands) {
  __builtin_cpu_init();
  // RunTimeStop is not involved here: MarkWithAvx2 executes AVX2 instructions without asking, and
  // a processor lacking them would kill the whole test run with an illegal instruction.
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
  linebreak_cases::ExpectMarksEveryBreak(MarkLineBreaksAvx2);
}

}  // namespace

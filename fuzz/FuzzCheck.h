#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// The input being replayed (file name), shown when a check fails; empty while libFuzzer drives.
const char* currentInputName();
void setCurrentInputName(const char* name);

// A broken property is a finding like a crash: report it and abort so libFuzzer keeps the input.
[[noreturn]] inline void failCheck(const char* condition, const char* what, const char* file, int line) {
    std::fprintf(stderr, "FUZZ CHECK FAILED at %s:%d: %s (%s)", file, line, what, condition);
    if (currentInputName()[0] != 0) std::fprintf(stderr, " input %s", currentInputName());
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace fuzzing

#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) ::fuzzing::failCheck(#condition, what, __FILE__, __LINE__);                        \
    } while (false)

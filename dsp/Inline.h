#pragma once

// Per-sample calls of the signal units are small and sit in the innermost loop; the compiler is told
// to inline them even where its size heuristics would stop (two lines, four grain stages).
// CALVANE_INLINE_LAMBDA (after a lambda's parameters) does the same for a lambda that runs a segment's
// loops on a helper of its caller: called out of line, it reaches the helper's state through a pointer
// and loads and stores it every sample instead of keeping it in registers.
#if defined(__GNUC__) || defined(__clang__)
#define CALVANE_INLINE inline __attribute__((always_inline))
#define CALVANE_INLINE_LAMBDA __attribute__((always_inline))
#else
#define CALVANE_INLINE inline
#define CALVANE_INLINE_LAMBDA
#endif

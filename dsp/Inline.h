#pragma once

// Per-sample calls of the signal units are small and sit in the innermost loop; the compiler is told
// to inline them even where its size heuristics would stop (two lines, four grain stages).
#if defined(__GNUC__) || defined(__clang__)
#define CALVANE_INLINE inline __attribute__((always_inline))
#else
#define CALVANE_INLINE inline
#endif

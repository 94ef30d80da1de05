#pragma once

// Counts the global allocations (operator new in every form) that the whole process makes while
// counting is on, on any thread: the test program's own, the product libraries' and, when the program
// exports its symbols, a module's that it opened. Linking this replaces the global allocation functions,
// so a test that uses it needs a program of its own.
namespace testalloc {

void setCounting(bool on);
long counted();
void resetCount();

} // namespace testalloc

#pragma once

// The signals that ask the application to quit (SIGINT, SIGTERM, SIGHUP), read from a descriptor in the
// main loop instead of being handled: nothing runs inside a signal handler, and no other thread (JACK's)
// ever receives them.
class QuitSignals {
public:
    // [main-thread] Before any other thread starts, so every thread inherits the blocked set. Without a
    // descriptor (the kernel refuses one) the signals keep their default action.
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Readable when a signal waits; -1 when there is none to read.
    int descriptor() const { return file; }
    // The waiting signal's number, 0 when none waits.
    int take();

private:
    int file = -1;
};

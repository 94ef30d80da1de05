#include "ScopedLogger.h"

#include <cstdio>
#include <pthread.h>
#include <unistd.h>

namespace Platform {

namespace {
unsigned long long threadId() {
    return static_cast<unsigned long long>(pthread_self());
}
const char* threadMark() {
    return gettid() == getpid() ? "" : ":*";
}
const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}
} // namespace

ScopedLogger::ScopedLogger(const void* object, const char* label) : object(object), label(label) {
    std::fprintf(stderr, ">>> <%p:%llx%s> %s\n", object, threadId(), threadMark(), orEmpty(label));
}

ScopedLogger::ScopedLogger(const void* object, const char* label, int first) : object(object), label(label) {
    std::fprintf(stderr, ">>> <%p:%llx%s> %s(%d)\n", object, threadId(), threadMark(), orEmpty(label), first);
}

ScopedLogger::ScopedLogger(const void* object, const char* label, int first, int second)
    : object(object), label(label) {
    std::fprintf(stderr, ">>> <%p:%llx%s> %s(%d, %d)\n", object, threadId(), threadMark(), orEmpty(label),
                 first, second);
}

ScopedLogger::~ScopedLogger() {
    std::fprintf(stderr, "<<< <%p:%llx%s> %s\n", object, threadId(), threadMark(), orEmpty(label));
}

} // namespace Platform

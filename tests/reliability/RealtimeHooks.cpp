#include "RealtimeHooks.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// Index: per-thread counters · allocator (replaced, or sanitizer hooks) · blocking primitives

// Under the sanitizers their run time owns malloc: AddressSanitizer's cannot be replaced, and a
// replacement under ThreadSanitizer is instrumented code that the loader already calls while the run time
// is still setting up its interceptors (it crashes before main). Their malloc and free hooks count instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CALVANE_HOOKS_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CALVANE_HOOKS_UNDER_SANITIZER 1
#endif
#endif

namespace realtimehooks {

namespace {
// Plain thread-locals of the initial-exec model: reading them never allocates, unlike dynamic TLS.
thread_local bool armed __attribute__((tls_model("initial-exec"))) = false;
thread_local Counts threadCounts __attribute__((tls_model("initial-exec")));
} // namespace

void arm() {
    armed = true;
}
void disarm() {
    armed = false;
}
Counts counts() {
    return threadCounts;
}
void reset() {
    threadCounts = Counts{};
}

inline void countAllocation() {
    if (armed) ++threadCounts.allocations;
}
inline void countDeallocation() {
    if (armed) ++threadCounts.deallocations;
}
inline void countLock() {
    if (armed) ++threadCounts.locks;
}

} // namespace realtimehooks

// ------------------------------------------------------------------------------------------- allocator

#if defined(CALVANE_HOOKS_UNDER_SANITIZER)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
void onMalloc(const volatile void*, std::size_t) {
    realtimehooks::countAllocation();
}
void onFree(const volatile void*) {
    realtimehooks::countDeallocation();
}
const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace

#else

// The C library's own allocator under its internal names; replacing the public names here makes every
// module of the process allocate through these functions.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    realtimehooks::countAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    realtimehooks::countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    realtimehooks::countAllocation();
    return __libc_realloc(pointer, size);
}
void free(void* pointer) {
    if (pointer != nullptr) realtimehooks::countDeallocation();
    __libc_free(pointer);
}
void* memalign(std::size_t alignment, std::size_t size) {
    realtimehooks::countAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    realtimehooks::countAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    realtimehooks::countAllocation();
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* memory = __libc_memalign(alignment, size);
    if (memory == nullptr) return ENOMEM;
    *result = memory;
    return 0;
}
}

#endif

// ----------------------------------------------------------------------------------- blocking primitives

namespace {

// The C library's entries behind ours. Looked up at start-up (and, for a call that comes even earlier,
// on first use) so that an armed thread never runs the lookup itself; dlsym takes no lock we replace.
enum Primitive {
    mutexLock,
    mutexTrylock,
    rwlockRead,
    rwlockWrite,
    spinLock,
    semWait,
    condWait,
    condTimedWait,
    kCount
};
constexpr const char* kNames[kCount] = {"pthread_mutex_lock",    "pthread_mutex_trylock",
                                        "pthread_rwlock_rdlock", "pthread_rwlock_wrlock",
                                        "pthread_spin_lock",     "sem_wait",
                                        "pthread_cond_wait",     "pthread_cond_timedwait"};
void* realEntries[kCount] = {};

template <class Function>
Function real(Primitive primitive) {
    void* entry = __atomic_load_n(&realEntries[primitive], __ATOMIC_ACQUIRE);
    if (entry == nullptr) {
        entry = dlsym(RTLD_NEXT, kNames[primitive]);
        __atomic_store_n(&realEntries[primitive], entry, __ATOMIC_RELEASE);
    }
    return reinterpret_cast<Function>(entry);
}

__attribute__((constructor(101))) void resolveAll() {
    for (int primitive = 0; primitive < kCount; ++primitive)
        (void)real<void*>(static_cast<Primitive>(primitive));
}

using MutexCall = int (*)(pthread_mutex_t*);
using RwlockCall = int (*)(pthread_rwlock_t*);
using SpinCall = int (*)(pthread_spinlock_t*);
using SemCall = int (*)(sem_t*);
using CondWait = int (*)(pthread_cond_t*, pthread_mutex_t*);
using CondTimedWait = int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*);

} // namespace

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    realtimehooks::countLock();
    return real<MutexCall>(mutexLock)(mutex);
}
int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    realtimehooks::countLock();
    return real<MutexCall>(mutexTrylock)(mutex);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
    realtimehooks::countLock();
    return real<RwlockCall>(rwlockRead)(lock);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
    realtimehooks::countLock();
    return real<RwlockCall>(rwlockWrite)(lock);
}
int pthread_spin_lock(pthread_spinlock_t* lock) {
    realtimehooks::countLock();
    return real<SpinCall>(spinLock)(lock);
}
int sem_wait(sem_t* semaphore) {
    realtimehooks::countLock();
    return real<SemCall>(semWait)(semaphore);
}
int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    realtimehooks::countLock();
    return real<CondWait>(condWait)(condition, mutex);
}
int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* until) {
    realtimehooks::countLock();
    return real<CondTimedWait>(condTimedWait)(condition, mutex, until);
}
}

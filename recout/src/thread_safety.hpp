// Annotations for clang's thread-safety analysis (-Wthread-safety): what a
// lock guards, and which functions take, give back or need it. The analysis
// then refuses, while compiling, a guarded member read or written without
// its lock. Other compilers see nothing.
#pragma once

#if defined(__clang__)
#define RECOUT_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define RECOUT_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks.
#define RECOUT_CAPABILITY(name) RECOUT_THREAD_ANNOTATION(capability(name))
// A member read and written only while `lock` is held.
#define RECOUT_GUARDED_BY(lock) RECOUT_THREAD_ANNOTATION(guarded_by(lock))
// A function called only while the lock is held, which it leaves held.
#define RECOUT_REQUIRES(...) RECOUT_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that takes the lock and returns holding it.
#define RECOUT_ACQUIRE(...) RECOUT_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// A function that takes the lock when it returns `result`.
#define RECOUT_TRY_ACQUIRE(...) RECOUT_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// A function that gives the lock back.
#define RECOUT_RELEASE(...) RECOUT_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function called only while the lock is not held.
#define RECOUT_EXCLUDES(...) RECOUT_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function after whose return the lock is known to be held (it has
// checked that this thread holds it).
#define RECOUT_ASSERT_CAPABILITY(lock) RECOUT_THREAD_ANNOTATION(assert_capability(lock))
// A function whose taking and giving back the analysis cannot follow: it
// states its rule in its comment instead.
#define RECOUT_NO_THREAD_SAFETY_ANALYSIS RECOUT_THREAD_ANNOTATION(no_thread_safety_analysis)

#pragma once

// Clang's thread-safety attributes, checked by -Wthread-safety; other compilers see nothing.
// GUARDED_BY(mutex) on a field makes every read or write outside the mutex a warning;
// REQUIRES(mutex) on a function makes every call without it one.

#if defined(__clang__)
#define POCKETEYE_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define POCKETEYE_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(name) POCKETEYE_THREAD_ANNOTATION(capability(name))
#define SCOPED_CAPABILITY POCKETEYE_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(mutex) POCKETEYE_THREAD_ANNOTATION(guarded_by(mutex))
#define REQUIRES(...) POCKETEYE_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) POCKETEYE_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) POCKETEYE_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ASSERT_CAPABILITY(mutex) POCKETEYE_THREAD_ANNOTATION(assert_capability(mutex))
#define RETURN_CAPABILITY(mutex) POCKETEYE_THREAD_ANNOTATION(lock_returned(mutex))
#define NO_THREAD_SAFETY_ANALYSIS POCKETEYE_THREAD_ANNOTATION(no_thread_safety_analysis)

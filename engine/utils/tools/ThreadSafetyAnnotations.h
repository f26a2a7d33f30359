#pragma once

// Clang's thread-safety analysis attributes. They document which lock guards which member and are
// checked when the code is compiled with clang (-Wthread-safety); under other compilers they expand to
// nothing. They check only locks whose type is a capability: lock through the wrappers of
// engine/utils/tools/Mutex.h, not through the std types.

#if defined(__clang__)
#define VL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VL_THREAD_ANNOTATION(x)
#endif

#define VL_CAPABILITY(x) VL_THREAD_ANNOTATION(capability(x))
#define VL_SCOPED_CAPABILITY VL_THREAD_ANNOTATION(scoped_lockable)
#define VL_GUARDED_BY(x) VL_THREAD_ANNOTATION(guarded_by(x))
#define VL_PT_GUARDED_BY(x) VL_THREAD_ANNOTATION(pt_guarded_by(x))
#define VL_ACQUIRED_BEFORE(...) VL_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define VL_ACQUIRED_AFTER(...) VL_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define VL_REQUIRES(...) VL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define VL_REQUIRES_SHARED(...) VL_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define VL_ACQUIRE(...) VL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define VL_ACQUIRE_SHARED(...) VL_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define VL_TRY_ACQUIRE(...) VL_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define VL_RELEASE(...) VL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define VL_RELEASE_SHARED(...) VL_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define VL_ASSERT_CAPABILITY(x) VL_THREAD_ANNOTATION(assert_capability(x))
#define VL_EXCLUDES(...) VL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define VL_NO_THREAD_SAFETY_ANALYSIS VL_THREAD_ANNOTATION(no_thread_safety_analysis)

// Marks a function to be built twice on x86, for processors with AVX2 and for
// any other, the right copy picked when the program loads. Sanitizer builds
// keep one plain copy, as the sanitizers do not follow the loader's choice.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZARK_SANITIZED_BUILD
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZARK_SANITIZED_BUILD
#endif

#if (defined(__x86_64__) || defined(__i386__)) && !defined(ZARK_SANITIZED_BUILD)
#define ZARK_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZARK_AVX2_CLONES
#endif

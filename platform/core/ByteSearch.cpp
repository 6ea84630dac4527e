/*
 * Finds the first occurrence of a byte string, testing 32 or 16 start positions at once where the
 * processor allows. `findBytes` settles needles of zero or one byte and haystacks shorter than the
 * needle, then picks a vector routine, which leaves the tail to `findFrom`. The vector routines
 * need a needle of at least two bytes, since they compare `m - 2` bytes in the middle.
 */
#include "ByteSearch.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vl {

namespace {

// The plain scan, from `i`, of what the vector blocks leave.
qsizetype findFrom(const char* h, qsizetype n, const char* a, qsizetype m, qsizetype i) {
    for (; i + m <= n; ++i)
        if (h[i] == a[0] && std::memcmp(h + i, a, size_t(m)) == 0) return i;
    return -1;
}

// Blocks of candidate positions whose first and last bytes both match are compared in full.
#if defined(__x86_64__)
__attribute__((target("avx2"))) qsizetype findAvx2(const char* h, qsizetype n, const char* a, qsizetype m) {
    const __m256i first = _mm256_set1_epi8(a[0]);
    const __m256i last = _mm256_set1_epi8(a[m - 1]);
    qsizetype i = 0;
    // The bound keeps the load of last bytes, which starts `m - 1` further on, inside the
    // haystack. With `n` = 100 and `m` = 5, blocks start at 0, 32 and 64.
    for (; i + m - 1 + 32 <= n; i += 32) {
        const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
        const __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + m - 1));
        auto mask = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(starts, first), _mm256_cmpeq_epi8(ends, last))));
        while (mask) {
            // The lowest set bit is the earliest candidate in the block, so the first full match
            // is also the first occurrence.
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(h + i + bit + 1, a + 1, size_t(m - 2)) == 0) return i + bit;
            mask &= mask - 1;
        }
    }
    return findFrom(h, n, a, m, i);
}

// `findAvx2` is compiled for AVX2 whatever the rest of the build targets, so it may be called only
// when this returns true.
bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

qsizetype findSse2(const char* h, qsizetype n, const char* a, qsizetype m) {
    // Without SSE2 this stays 0 and the plain scan covers the whole haystack.
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(a[0]);
    const __m128i last = _mm_set1_epi8(a[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        auto mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(h + i + bit + 1, a + 1, size_t(m - 2)) == 0) return i + bit;
            mask &= mask - 1;
        }
    }
#endif
    return findFrom(h, n, a, m, i);
}

} // namespace

qsizetype findBytes(QByteArrayView haystack, QByteArrayView needle) {
    const qsizetype n = haystack.size(), m = needle.size();
    if (m == 0) return 0;
    if (n < m) return -1;
    if (m == 1) {
        const void* p = std::memchr(haystack.data(), needle[0], size_t(n));
        return p ? static_cast<const char*>(p) - haystack.data() : -1;
    }
#if defined(__x86_64__)
    if (hasAvx2()) return findAvx2(haystack.data(), n, needle.data(), m);
#endif
    return findSse2(haystack.data(), n, needle.data(), m);
}

} // namespace vl

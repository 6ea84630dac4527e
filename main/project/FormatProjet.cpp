/*
 * Finds byte strings inside a project file and locates its first chunk. chercher settles empty,
 * oversized and one-byte needles itself, then hands the rest to a vector search picked at run time
 * from what the processor supports. Both vector searches test a block of candidate positions at
 * once and try the remaining positions one by one, so they return the same offset for the same
 * input.
 */
#include "FormatProjet.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vl::format {

namespace {

// Blocks of candidate positions whose first and last bytes both match are compared in full.
#if defined(__x86_64__)
__attribute__((target("avx2"))) qsizetype chercherAvx2(const char* h, qsizetype n, const char* a,
                                                       qsizetype m) {
    const __m256i premier = _mm256_set1_epi8(a[0]);
    const __m256i dernier = _mm256_set1_epi8(a[m - 1]);
    qsizetype i = 0;
    // The furthest byte read is at i + m + 30, which must stay below n. With n = 40 and m = 4, one
    // block covers positions 0 to 31 and the scalar loop tries 32 to 36.
    for (; i + m - 1 + 32 <= n; i += 32) {
        const __m256i debut = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
        const __m256i fin = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + m - 1));
        auto masque = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(debut, premier), _mm256_cmpeq_epi8(fin, dernier))));
        while (masque) {
            const int bit = __builtin_ctz(masque);
            // Only the m - 2 bytes between the two matched ends remain to compare, so m must be at
            // least 2; for m = 2 nothing is left and the candidate is accepted. Taking the lowest
            // set bit first keeps the result the first occurrence.
            if (std::memcmp(h + i + bit + 1, a + 1, size_t(m - 2)) == 0) return i + bit;
            masque &= masque - 1;
        }
    }
    for (; i + m <= n; ++i)
        if (h[i] == a[0] && std::memcmp(h + i, a, size_t(m)) == 0) return i;
    return -1;
}

bool avx2() {
    static const bool oui = __builtin_cpu_supports("avx2");
    return oui;
}
#endif

qsizetype chercherSse2(const char* h, qsizetype n, const char* a, qsizetype m) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i premier = _mm_set1_epi8(a[0]);
    const __m128i dernier = _mm_set1_epi8(a[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i debut = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i fin = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        auto masque = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(debut, premier), _mm_cmpeq_epi8(fin, dernier))));
        while (masque) {
            const int bit = __builtin_ctz(masque);
            if (std::memcmp(h + i + bit + 1, a + 1, size_t(m - 2)) == 0) return i + bit;
            masque &= masque - 1;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (h[i] == a[0] && std::memcmp(h + i, a, size_t(m)) == 0) return i;
    return -1;
}

} // namespace

qsizetype chercher(QByteArrayView meule, QByteArrayView aiguille) {
    const qsizetype n = meule.size(), m = aiguille.size();
    if (m == 0) return 0;
    if (n < m) return -1;
    if (m == 1) {
        const void* p = std::memchr(meule.data(), aiguille[0], size_t(n));
        return p ? static_cast<const char*>(p) - meule.data() : -1;
    }
#if defined(__x86_64__)
    if (avx2()) return chercherAvx2(meule.data(), n, aiguille.data(), m);
#endif
    return chercherSse2(meule.data(), n, aiguille.data(), m);
}

qint64 premierChunk(QByteArrayView fichier) {
    // The minimum is needed because first() requires a length that does not exceed the view.
    const QByteArrayView fenetre = fichier.first(qMin<qint64>(fichier.size(), fenetreSong));
    const qsizetype i = fenetre.indexOf(QByteArrayView("gnoS", 4));
    return i >= 0 ? i : debutParDefaut;
}

} // namespace vl::format

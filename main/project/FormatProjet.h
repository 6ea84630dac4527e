#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <bit>
#include <cstdint>
#include <cstring>

namespace vl::format {

// The layout of Logic's project data file shared by the reader and the writers. Every read here
// takes the bounds it may touch; callers check those bounds against the chunk's data end first.

inline constexpr qint64 tailleEntete = 36;
inline constexpr qint64 debutParDefaut = 24;
inline constexpr qint64 fenetreSong = 4096;

// Tags as the file stores them: the four letters in reverse order.
inline constexpr char tagEnvi[4] = {'i', 'v', 'n', 'E'};
inline constexpr char tagAuCO[4] = {'O', 'C', 'u', 'A'};
inline constexpr char tagAuCU[4] = {'U', 'C', 'u', 'A'};
inline constexpr char tagGenM[4] = {'M', 'n', 'e', 'G'};
inline constexpr char tagMSeq[4] = {'q', 'e', 'S', 'M'};
inline constexpr char tagEvSq[4] = {'q', 'S', 'v', 'E'};
inline constexpr char tagTrak[4] = {'k', 'a', 'r', 'T'};

// Little-endian reads of unaligned fields (single loads on little-endian machines).
template <typename T> inline T lireLe(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 2)
            v = T(__builtin_bswap16(v));
        else if constexpr (sizeof(T) == 4)
            v = T(__builtin_bswap32(v));
        else
            v = T(__builtin_bswap64(v));
    }
    return v;
}
inline std::uint16_t u16(const char* p) {
    return lireLe<std::uint16_t>(p);
}
inline std::uint32_t u32(const char* p) {
    return lireLe<std::uint32_t>(p);
}
inline std::uint64_t u64(const char* p) {
    return lireLe<std::uint64_t>(p);
}
inline std::int32_t i32(const char* p) {
    return std::int32_t(u32(p));
}
inline std::int64_t i64(const char* p) {
    return std::int64_t(u64(p));
}

inline void ecrireI64(char* p, std::int64_t value) {
    auto v = std::uint64_t(value);
    for (int i = 0; i < 8; ++i, v >>= 8)
        p[i] = char(v & 0xFF);
}

// One chunk: a 36-byte header at `debut`, then `taille` data bytes, all inside the file.
struct Chunk {
    qint64 debut = 0;
    qint64 taille = 0;
    const char* entete = nullptr;

    const char* donnees() const { return entete + tailleEntete; }
    qint64 debutDonnees() const { return debut + tailleEntete; }
    qint64 fin() const { return debut + tailleEntete + taille; }
    bool est(const char (&tag)[4]) const { return std::memcmp(entete, tag, 4) == 0; }
    // Object id of a track (Envi), strip id (AuCO, AuCU), track position (Trak).
    std::uint32_t objet() const { return u32(entete + 10); }
    std::uint32_t tranche() const { return u32(entete + 14); }
    std::int32_t position() const { return i32(entete + 18); }
    // The sequence key: the 8 bytes at header offset 6, in file order.
    std::uint64_t cle() const { return u64(entete + 6); }
};

// The first occurrence of `aiguille` in `meule`, or -1: an exact byte search fast enough to run
// over every plug-in state of a large project.
qsizetype chercher(QByteArrayView meule, QByteArrayView aiguille);

// Where the first chunk starts: the first "gnoS" within the first 4096 bytes, else offset 24.
qint64 premierChunk(QByteArrayView fichier);

// Why a walk ended.
enum class FinParcours {
    Fin,         // fewer than 36 bytes remain (the normal end when the last chunk ends at the file's end)
    TailleAbime, // a negative size, or data that would pass the end of the file
    TagInvalide, // (reader only) a tag character that is not a letter
};

// Walks the chunks from the first one, calling `visiter(const Chunk&)` for each. `lettres`: the
// reader's rule that stops at a tag holding a character that is not a letter. `fin` receives the
// offset at which the walk stopped.
template <typename F>
FinParcours parcourir(QByteArrayView fichier, bool lettres, F&& visiter, qint64* fin = nullptr) {
    const qint64 n = fichier.size();
    qint64 k = premierChunk(fichier);
    FinParcours raison = FinParcours::Fin;
    while (true) {
        if (k > n || n - k < tailleEntete) break;
        const char* entete = fichier.data() + k;
        const std::int64_t taille = i64(entete + 28);
        // Compared against what remains, so a huge size cannot overflow the end offset.
        if (taille < 0 || taille > n - k - tailleEntete) {
            raison = FinParcours::TailleAbime;
            break;
        }
        if (lettres) {
            bool ascii = true, lettresSeules = true;
            for (int i = 0; i < 4; ++i) {
                const auto c = std::uint8_t(entete[i]);
                if (c >= 0x80)
                    ascii = false;
                else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                    lettresSeules = false;
            }
            // A byte that is not ASCII gives an empty tag, which is skipped, not an end.
            if (ascii && !lettresSeules) {
                raison = FinParcours::TagInvalide;
                break;
            }
        }
        visiter(Chunk{k, taille, entete});
        k += tailleEntete + taille;
    }
    if (fin) *fin = k;
    return raison;
}

} // namespace vl::format

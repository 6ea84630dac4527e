/*
 * Builds a project file in memory as a run of tagged chunks, each a 36-byte header followed by its
 * data. Integers are written low byte first into buffers already long enough to hold them. Every
 * track gets three chunks of its own, and later a "Trak" chunk that refers to its name chunk by
 * number. The events then take the bytes left up to the requested size, and the length in the file
 * header is filled in last, once it is known.
 */
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

// A synthetic project data file for the benchmarks, written without the program's writers.
namespace vl::bench {

inline void le(QByteArray& b, qsizetype at, std::uint64_t v, int octets) {
    for (int i = 0; i < octets; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}

// The tag needs four characters and is stored backwards: "Trak" becomes the bytes karT. Header
// bytes that no argument covers stay zero.
inline QByteArray chunk(const char* tag, const QByteArray& donnees, std::uint64_t cle = 0,
                        std::uint32_t tranche = 0, std::int32_t position = 0) {
    QByteArray h(36, '\0');
    for (int i = 0; i < 4; ++i)
        h[i] = tag[3 - i];
    le(h, 6, cle, 8);
    le(h, 14, tranche, 4);
    le(h, 18, std::uint32_t(position), 4);
    le(h, 28, std::uint64_t(donnees.size()), 8);
    return h + donnees;
}

// A large project as Logic writes it: `pistes` tracks whose instrument strips carry big plug-in
// states (most of the file), their names, one arrangement and its events.
inline QByteArray projetSynthetique(qint64 cible, int pistes = 1000) {
    QByteArray f(24, '\0');
    QByteArray song(32, '\x11');
    QByteArray entete = chunk("gnoS", song);
    std::memcpy(entete.data(), "gnoS", 4);
    f += entete;

    std::uint64_t graine = 0x9E3779B97F4A7C15ULL;
    auto aleatoire = [&] {
        graine ^= graine << 13, graine ^= graine >> 7, graine ^= graine << 17;
        return graine;
    };
    // Keeps 16 MiB out of the states for the other chunks and the events. For 256 MiB and 1000
    // tracks, each state gets 251658240 / 1000 = 251658 bytes. `pistes` must not be zero.
    const qint64 stateSize = (cible - 16 * 1024 * 1024) / pistes;
    for (int i = 0; i < pistes; ++i) {
        QByteArray co(120, '\0');
        co[4] = 0x43;
        co[60] = 0x20;
        const QByteArray nom = "Inst " + QByteArray::number(i + 1);
        co.replace(61, nom.size(), nom);
        f += chunk("AuCO", co, 0, std::uint32_t(i));

        QByteArray cu(145, '\0');
        const QByteArray patch = "\0Strings " + QByteArray::number(i) + ".patch";
        cu.replace(8, patch.size(), patch);
        cu.replace(120, 7, i % 3 ? "Sampler" : "Kontakt");
        le(cu, 132, 0x566c6d72, 4);
        le(cu, 136, 0x61756D75, 4);
        le(cu, 140, 0x4b6e7433 + i % 7, 4);
        QByteArray etat(stateSize, '\0');
        for (qsizetype j = 0; j + 8 <= etat.size(); j += 8)
            le(etat, j, aleatoire() & 0x3F3F3F3F3F3F3F3FULL, 8);
        f += chunk("AuCU", cu + etat, 0, std::uint32_t(i));

        QByteArray en(158, 'e');
        const QByteArray piste = "Violons " + QByteArray::number(i + 1);
        QByteArray l(2, '\0');
        le(l, 0, std::uint64_t(piste.size()), 2);
        en += l + piste;
        if (piste.size() % 2) en += '\0';
        QByteArray r(2, '\0');
        le(r, 0, std::uint64_t(i + 1), 2);
        en += r + QByteArray(8, '\0');
        // The number 1000 + i sits in the upper half of the key, so it lands at header bytes 10 to
        // 13. The "Trak" chunks and the events repeat it to name the track.
        f += chunk("Envi", en, std::uint64_t(1000 + i) << 32);
    }
    f += chunk("MSeq", QByteArray("\x2e\x03") + "Tracks" + QByteArray(40, '\0'), 77);
    for (int i = 0; i < pistes; ++i) {
        QByteArray t(58, '\0');
        le(t, 8, std::uint64_t(1000 + i), 4);
        f += chunk("Trak", t, 0, 0, pistes - 1 - i);
    }
    // The events fill what remains: region records of every track.
    QByteArray ev(qMax<qint64>(0, cible - f.size() - 36), '\0');
    // Records start every 32 bytes but write no further than byte 23, so a tail of 24 bytes still
    // holds one.
    for (qsizetype p = 0; p + 24 <= ev.size(); p += 32) {
        ev[p] = 0x20;
        le(ev, p + 16, 1000 + (p / 32) % pistes, 4);
        ev[p + 23] = char(0x89);
    }
    f += chunk("EvSq", ev, 77);
    le(f, 16, std::uint64_t(f.size() - 24), 8);
    return f;
}

} // namespace vl::bench

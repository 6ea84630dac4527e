#pragma once

#include "core/Installed.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vl {

using Empreinte = std::vector<std::uint64_t>;

// Recognises the Kontakt instrument of a channel strip by comparing a fingerprint of its stored
// state with those of the user's own instrument patches. The fingerprint is a bottom-k sketch
// (k = 256) of 64-bit FNV-1a hashes of the 12-byte windows that start with 0xA5.
class EmpreintesKontakt final {
public:
    static constexpr int K = 256;

    // One indexed patch.
    struct Entree {
        QString chemin;  // the folder holding "#Root.cst", relative to the patch root
        double date = 0; // the state file's modification date, seconds since 1970
        Empreinte sig;   // empty when the file holds no Kontakt state or was unreadable
        bool operator==(const Entree&) const = default;
    };

    struct Resultat {
        QString patch;
        QString banque; // up to two library folders joined with " · ", empty at the root
        double score = 0;
        bool operator==(const Resultat&) const = default;
    };

    // The instance of the program, over the user's patch folder and the program's cache file.
    static EmpreintesKontakt& current() { return Installed<EmpreintesKontakt>::get(); }

    // Over the current folders (Folders::current()) at the time of each preparation.
    EmpreintesKontakt() = default;
    EmpreintesKontakt(QString racine, QString cacheFile);
    EmpreintesKontakt(const EmpreintesKontakt&) = delete;
    EmpreintesKontakt& operator=(const EmpreintesKontakt&) = delete;

    // "Music/Audio Music Apps/Patches/Instrument" of the current folders.
    static QString defaultRoot();
    // "VelmorTarnly/empreintes-kontakt.json" in the current Application Support folder.
    static QString defaultCacheFile();

    static Empreinte signature(QByteArrayView octets);
    // The bottom-k estimate of the Jaccard similarity, 0 to 1.
    static double ressemblance(const Empreinte& a, const Empreinte& b);
    // The Kontakt state inside a plug-in state record (a patch's "#Root.cst", or a plug-in chunk's
    // data): the Base64 data under "<key>vstdata</key>" when it is longer than 64 bytes and its
    // first 64 bytes hold "hsin".
    static std::optional<QByteArray> etatKontakt(QByteArrayView cst);

    // Builds or refreshes the index and its cache file, reading only the state files whose date
    // changed. Long; run it off the main thread. A second call waits for the first. `progres` is
    // called on this thread with the number of files read, at every multiple of 500.
    void preparer(const std::function<void(int)>& progres = {});
    // The best-matching indexed patch; nothing before the index is ready, for an empty fingerprint,
    // or without a candidate sharing at least 3 hashes and scoring above 0. Candidates with equal
    // shared counts are examined in entry order.
    std::optional<Resultat> reconnaitre(const Empreinte& s) const;
    bool pret() const { return m_pret.load(); }
    // The indexed patches that hold a state, in path order.
    std::vector<Entree> entrees() const;

    // The cache file's format: a JSON array of {"chemin", "date", "sig"} objects whose 64-bit
    // fingerprint values are written and read exactly.
    static QByteArray encoderCache(const std::vector<Entree>& entrees);
    // Nothing when the bytes are not a valid array of entries (every key required).
    static std::optional<std::vector<Entree>> decoderCache(QByteArrayView json);

    // The patch name and library from an entry's path (pure; see reconnaitre).
    static Resultat nommer(const QString& chemin, double score);

private:
    struct Index {
        std::vector<Entree> entrees;
        std::unordered_map<std::uint64_t, std::vector<std::int32_t>> index;
    };

    QString m_root;
    QString m_cacheFile;
    std::mutex m_verrou;
    // Replaced as a whole under the lock, before `m_pret` is set: a recognition sees either the
    // index before a rebuild or the one after it.
    std::atomic<std::shared_ptr<const Index>> m_index;
    std::atomic<bool> m_pret{false};
};

using ScopedEmpreintesKontakt = Installed<EmpreintesKontakt>::Scope;

} // namespace vl

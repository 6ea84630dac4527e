/*
 * Recognises which installed patch a Kontakt state resembles by comparing small sets of hashes.
 * preparer walks the patch folder, extracts the state embedded in each "#Root.cst", reduces it to
 * a signature and publishes an inverted index from hash to entries. reconnaitre uses that index to
 * shortlist entries sharing hashes with a given signature, scores them with ressemblance and turns
 * the best path into a patch and bank name. A JSON cache keyed by path and date spares rereading
 * unchanged files. Until preparer has finished once, reconnaitre finds nothing.
 */
#include "EmpreintesKontakt.h"

#include "core/ByteSearch.h"
#include "core/ExactJson.h"
#include "core/Folders.h"
#include "core/MappedFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <map>

namespace vl {

namespace {

constexpr std::uint64_t baseFnv = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
// Cached signatures are reused on the file date alone. Changing the window, the hash or K makes
// them incomparable with new ones, so an existing cache file must then be discarded.
constexpr qsizetype fenetre = 12;
constexpr double datePasseLointain = -62135769600.0;
// At most this many entries, those sharing the most hashes, get a full score; partageMin drops
// those with fewer than three shared hashes.
constexpr int maxCandidats = 40;
constexpr int partageMin = 3;

// Sorts and deduplicates a copy, since a signature read from the cache or supplied by a caller is
// not checked for order.
std::vector<std::uint64_t> ensembleTrie(const Empreinte& e) {
    std::vector<std::uint64_t> v = e;
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

bool base64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Base64 with every character outside the alphabet ignored; the padding must be whole.
std::optional<QByteArray> decoderBase64(QByteArrayView texte) {
    QByteArray propre;
    propre.reserve(texte.size());
    int egaux = 0;
    for (char c : texte) {
        if (c == '=') {
            ++egaux;
            propre.append(c);
        } else if (base64(c)) {
            if (egaux) return std::nullopt; // data after the padding
            propre.append(c);
        }
    }
    // Counted after the stray characters are dropped: "QUJD", a line break and "RA==" give 8
    // characters and decode to "ABCD".
    if (propre.size() % 4 != 0 || egaux > 2) return std::nullopt;
    auto resultat = QByteArray::fromBase64Encoding(propre, QByteArray::AbortOnBase64DecodingErrors);
    if (!resultat) return std::nullopt;
    return *resultat;
}

// Seconds with a millisecond fraction. The fixed fallback compares equal from one run to the next,
// so a file without a valid date can still be found in the cache.
double fileDate(const QFileInfo& info) {
    const QDateTime d = info.lastModified();
    return d.isValid() ? double(d.toMSecsSinceEpoch()) / 1000.0 : datePasseLointain;
}

} // namespace

EmpreintesKontakt::EmpreintesKontakt(QString racine, QString cacheFile)
    : m_root(std::move(racine)), m_cacheFile(std::move(cacheFile)) {}

QString EmpreintesKontakt::defaultRoot() {
    return QDir(Folders::current().music).filePath(QStringLiteral("Audio Music Apps/Patches/Instrument"));
}

QString EmpreintesKontakt::defaultCacheFile() {
    return QDir(Folders::current().appData()).filePath(QStringLiteral("empreintes-kontakt.json"));
}

// Hashes each 12-byte window that begins with 0xA5, using FNV-1a, and keeps the K smallest
// distinct values in ascending order. Picking windows by content and not by offset means that
// inserted bytes shift the later windows without changing their hashes. Input shorter than 12
// bytes, or without that byte at a window start, gives an empty signature.
Empreinte EmpreintesKontakt::signature(QByteArrayView octets) {
    Empreinte hachages;
    const qsizetype n = octets.size();
    const auto* p = reinterpret_cast<const std::uint8_t*>(octets.data());
    for (qsizetype i = 0; i + fenetre <= n; ++i) {
        if (p[i] != 0xA5) continue;
        std::uint64_t h = baseFnv;
        for (qsizetype j = i; j < i + fenetre; ++j)
            h = (h ^ p[j]) * fnvPrime;
        hachages.push_back(h);
    }
    std::sort(hachages.begin(), hachages.end());
    // Duplicates go before the cut; otherwise repeated windows would use up places among the K
    // values.
    hachages.erase(std::unique(hachages.begin(), hachages.end()), hachages.end());
    if (hachages.size() > size_t(K)) hachages.resize(K);
    return hachages;
}

// Estimates the share of hashes two states have in common, from 0 to 1, by merging both sorted
// lists and counting matches among the K smallest values of the union. With K of at least 4, {1,
// 3, 5} and {3, 5, 9} have the union 1, 3, 5, 9 and two matches, hence 0.5. An empty signature
// scores 0, which also keeps the final division away from zero.
double EmpreintesKontakt::ressemblance(const Empreinte& a, const Empreinte& b) {
    if (a.empty() || b.empty()) return 0;
    const auto A = ensembleTrie(a), B = ensembleTrie(b);
    // The union in ascending order, up to K values: the window W.
    size_t i = 0, j = 0, inWindow = 0, communs = 0;
    while (inWindow < size_t(K) && (i < A.size() || j < B.size())) {
        // The order of the tests matters: an exhausted list is ruled out before its element is
        // read.
        if (j == B.size() || (i < A.size() && A[i] < B[j]))
            ++i;
        else if (i == A.size() || B[j] < A[i])
            ++j;
        else
            ++i, ++j, ++communs;
        ++inWindow;
    }
    return double(communs) / double(inWindow);
}

// Finds the first vstdata key, decodes the base64 text of the data element after it and accepts
// the result only if "hsin" appears in its first 64 bytes. Later vstdata keys are not tried, so a
// file whose first one fails gives nullopt.
std::optional<QByteArray> EmpreintesKontakt::etatKontakt(QByteArrayView cst) {
    const QByteArrayView cle("<key>vstdata</key>");
    const qsizetype k = findBytes(cst, cle);
    if (k < 0) return std::nullopt;
    const qsizetype e = k + cle.size();
    const QByteArrayView opening("<data>");
    // The opening tag must lie entirely within 200 bytes after the key, so that a data element
    // belonging to some later key is less likely to be picked up. The bound is clamped to the end
    // of the file.
    const qsizetype o = findBytes(cst.sliced(e, std::min(cst.size(), e + 200) - e), opening);
    if (o < 0) return std::nullopt;
    const qsizetype d = e + o + opening.size();
    const qsizetype f = findBytes(cst.sliced(d), "</data>");
    if (f < 0) return std::nullopt;
    auto etat = decoderBase64(cst.sliced(d, f));
    if (!etat || etat->size() <= 64 || !QByteArrayView(*etat).first(64).contains(QByteArrayView("hsin")))
        return std::nullopt;
    return etat;
}

QByteArray EmpreintesKontakt::encoderCache(const std::vector<Entree>& entrees) {
    QByteArray json("[");
    for (size_t i = 0; i < entrees.size(); ++i) {
        const Entree& e = entrees[i];
        if (i) json.append(',');
        json.append("{\"chemin\":").append(ExactJson::stringLiteral(e.chemin));
        // The date must survive the round trip exactly, because preparer compares it with ==.
        json.append(",\"date\":").append(ExactJson::doubleLiteral(e.date));
        json.append(",\"sig\":[");
        for (size_t j = 0; j < e.sig.size(); ++j) {
            if (j) json.append(',');
            // Hashes use all 64 bits, more than a double can represent exactly, so they are
            // written as integers and read back with toUnsigned.
            json.append(ExactJson::integerLiteral(e.sig[j]));
        }
        json.append("]}");
    }
    json.append(']');
    return json;
}

// One malformed entry rejects the whole cache. preparer then starts from an empty one and rereads
// the files, which costs time but loses nothing.
std::optional<std::vector<EmpreintesKontakt::Entree>> EmpreintesKontakt::decoderCache(QByteArrayView json) {
    const auto document = ExactJson::parse(json);
    if (!document || document->type != ExactJson::Value::Type::Array) return std::nullopt;
    std::vector<Entree> entrees;
    entrees.reserve(document->array.size());
    for (const ExactJson::Value& objet : document->array) {
        if (objet.type != ExactJson::Value::Type::Object) return std::nullopt;
        const auto* chemin = objet.member(u"chemin");
        const auto* date = objet.member(u"date");
        const auto* sig = objet.member(u"sig");
        if (!chemin || !date || !sig || chemin->type != ExactJson::Value::Type::String ||
            sig->type != ExactJson::Value::Type::Array)
            return std::nullopt;
        const auto d = date->toDouble();
        if (!d) return std::nullopt;
        Entree e{chemin->text, *d, {}};
        e.sig.reserve(sig->array.size());
        for (const ExactJson::Value& h : sig->array) {
            const auto value = h.toUnsigned();
            if (!value) return std::nullopt;
            e.sig.push_back(*value);
        }
        entrees.push_back(std::move(e));
    }
    return entrees;
}

// Calls are serialised by the mutex, while readers take no lock and keep using the previous index
// until the new one is stored. progres receives the number of files read so far, once per 500;
// files served from the cache do not count.
void EmpreintesKontakt::preparer(const std::function<void(int)>& progres) {
    std::lock_guard verrou(m_verrou);
    const QString racine = m_root.isEmpty() ? defaultRoot() : m_root;
    const QString cacheFile = m_cacheFile.isEmpty() ? defaultCacheFile() : m_cacheFile;

    std::map<QString, Entree> ancien;
    {
        QFile f(cacheFile);
        if (f.open(QIODevice::ReadOnly)) {
            if (auto entrees = decoderCache(f.readAll()))
                for (Entree& e : *entrees)
                    ancien[e.chemin] = std::move(e);
        }
    }

    std::vector<Entree> nouveau;
    bool change = false;
    int lus = 0;
    const QString prefixe = QDir(racine).absolutePath() + u'/';
    // The state files in path order, so that entry numbers do not depend on the file system.
    std::vector<std::pair<QString, QFileInfo>> files;
    QDirIterator it(racine, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.fileName() != QLatin1String("#Root.cst")) continue;
        // An entry is known by its folder relative to the root: with root /p, the file
        // /p/Bass/A.patch/#Root.cst gives "Bass/A.patch". A state file directly in the root gives
        // an empty path.
        QString chemin = info.absolutePath();
        if (chemin.startsWith(prefixe))
            chemin.remove(0, prefixe.size());
        else if (chemin + u'/' == prefixe)
            chemin.clear();
        files.emplace_back(std::move(chemin), info);
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [chemin, info] : files) {
        const double date = fileDate(info);

        if (auto c = ancien.find(chemin); c != ancien.end() && c->second.date == date) {
            nouveau.push_back(c->second);
            continue;
        }
        ++lus;
        if (lus % 500 == 0 && progres) progres(lus);
        // A file that cannot be opened or holds no usable state still gets an entry with an empty
        // signature. Once cached, it is not tried again until its date changes.
        Entree e{chemin, date, {}};
        MappedFile fichier(info.filePath());
        if (fichier.isOpen()) {
            if (auto etat = etatKontakt(fichier.bytes())) e.sig = signature(*etat);
        }
        nouveau.push_back(std::move(e));
        change = true;
    }

    // The size test catches deletions: with 10 cached entries and one folder gone, nothing was
    // read but 9 remain. A failed save is ignored, since the index is built from memory anyway.
    if (change || nouveau.size() != ancien.size()) {
        ensureFolder(QFileInfo(cacheFile).absolutePath());
        QSaveFile f(cacheFile);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(encoderCache(nouveau));
            f.commit();
        }
    }

    auto index = std::make_shared<Index>();
    for (Entree& e : nouveau) {
        // Entries without a signature stay in the cache but get no number here, so k is a position
        // in index->entrees and not in nouveau.
        if (e.sig.empty()) continue;
        const auto k = std::int32_t(index->entrees.size());
        for (std::uint64_t h : e.sig) {
            auto& liste = index->index[h];
            // The entry numbers grow, so checking the last element is enough to avoid listing an
            // entry twice if its signature repeats a hash.
            if (liste.empty() || liste.back() != k) liste.push_back(k);
        }
        index->entrees.push_back(std::move(e));
    }
    m_index.store(std::move(index));
    // Set after the index is stored, so a reader that sees the flag also finds an index.
    m_pret.store(true);
}

// Returns a copy of the published entries, which leaves out those with an empty signature.
std::vector<EmpreintesKontakt::Entree> EmpreintesKontakt::entrees() const {
    const auto index = m_index.load();
    return index ? index->entrees : std::vector<Entree>{};
}

std::optional<EmpreintesKontakt::Resultat> EmpreintesKontakt::reconnaitre(const Empreinte& s) const {
    if (!m_pret.load() || s.empty()) return std::nullopt;
    // Holding this pointer keeps the index alive if preparer publishes another one during the
    // search.
    const auto index = m_index.load();
    if (!index) return std::nullopt;

    std::unordered_map<std::int32_t, int> counts;
    for (std::uint64_t h : s) {
        if (auto liste = index->index.find(h); liste != index->index.end())
            for (std::int32_t k : liste->second)
                ++counts[k];
    }
    std::vector<std::pair<std::int32_t, int>> paires(counts.begin(), counts.end());
    // Map order is arbitrary, so ties are broken by entry number, which follows path order; the
    // shortlist is then the same on each run.
    std::sort(paires.begin(), paires.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });

    std::optional<std::pair<std::int32_t, double>> meilleur;
    const size_t examines = std::min<size_t>(maxCandidats, paires.size());
    for (size_t i = 0; i < examines; ++i) {
        const auto [k, count] = paires[i];
        if (count < partageMin) continue;
        const double score = ressemblance(s, index->entrees[size_t(k)].sig);
        // The strict comparison leaves an equal score with the earlier candidate, the one sharing
        // more hashes or coming first by path.
        if (score > 0 && (!meilleur || score > meilleur->second)) meilleur = {k, score};
    }
    if (!meilleur) return std::nullopt;
    return nommer(index->entrees[size_t(meilleur->first)].chemin, meilleur->second);
}

// Folders called "divers" in any letter case are dropped, the last part names the patch and the
// first two of the rest name the bank. "Divers/Bass/Bass/Sub.patch" gives patch "Sub" and bank
// "Bass", the repeated name being merged; "Keys/Vintage/Old/Piano.patch" gives "Piano" and "Keys ·
// Vintage".
EmpreintesKontakt::Resultat EmpreintesKontakt::nommer(const QString& chemin, double score) {
    QStringList morceaux;
    for (const QString& m : chemin.split(u'/', Qt::SkipEmptyParts))
        if (m.toLower() != QLatin1String("divers")) morceaux.append(m);
    Resultat r;
    r.score = score;
    // If no part is left, the whole path serves as the patch name and the bank stays empty.
    r.patch = (morceaux.isEmpty() ? chemin : morceaux.last());
    r.patch.remove(QStringLiteral(".patch"));
    if (!morceaux.isEmpty()) morceaux.removeLast();
    QStringList banque = morceaux.mid(0, 2);
    if (banque.size() == 2 && banque[0] == banque[1]) banque.removeLast();
    r.banque = banque.join(QStringLiteral(" \u00B7 "));
    return r;
}

} // namespace vl

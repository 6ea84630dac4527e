// libFuzzer entry: the input is a project data file (or any byte string that the project code reads:
// a plug-in chunk, a property list, the fingerprint cache). Every reader must stay inside the bytes
// it is given; AddressSanitizer reports any read outside them.
#include "core/ByteSearch.h"
#include "project/EmpreintesKontakt.h"
#include "project/ProjectReader.h"
#include "project/ProjectWriter.h"
#include "project/ProjetLogic.h"

#include <cstdint>
#include <cstdlib>

using namespace vl;
using namespace vl::ProjetLogic;

namespace {

void verifier(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No registry questions: the reading must not depend on what is installed.
    definirRechercheComposant([](std::uint32_t, std::uint32_t, std::uint32_t) { return QString(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArrayView octets(reinterpret_cast<const char*>(data), qsizetype(size));

    // The reader, with fingerprints.
    const ReadTables tables = analyser(octets);
    verifier(tables.walkEnd >= 0);
    for (const auto& e : tables.evenements.entries())
        verifier(e.value.first <= e.value.second && e.value.second <= octets.size());
    (void)tracksOf(tables, octets, true);
    // Every strip and every archive, not only those of the arrangement's tracks.
    for (std::uint32_t tranche : tables.plugins.keys())
        (void)stripNames(tables, octets, tranche, true);
    for (std::uint32_t objet : tables.archives.keys())
        (void)setOf(tables, octets, objet);
    for (const auto& e : tables.noms.entries())
        (void)e.value.texte(octets);
    for (const auto& e : tables.stripNameTable.entries())
        (void)e.value.texte(octets);

    // The writers' byte-level work: renaming, deactivating, hiding.
    QHash<std::uint32_t, QByteArray> noms;
    for (const auto& e : tables.noms.entries())
        noms.insert(e.id, writtenName(e.value.texte(octets) + QStringLiteral("é")));
    noms.insert(0, "x");
    const RenamePlan plan = renamePlan(octets, noms);
    const QByteArray renamed = appliquer(plan, octets);
    verifier(renamed.size() == plan.longueur);
    (void)readData(renamed);
    for (const ByteEdit& o : octetsDesactivation(octets, {0, 1, 2, 3, 4, 5}))
        verifier(o.position < octets.size());
    if (auto octetsMasques = octetsMasquage(octets, {1, 2, 3}))
        for (const ByteEdit& o : *octetsMasques)
            verifier(o.position < octets.size());

    // The byte search against the plain one: the input's first bytes sought in the rest.
    if (size >= 2) {
        const qsizetype m = 1 + data[0] % 8;
        if (octets.size() > m) {
            const QByteArrayView aiguille = octets.sliced(1, m), meule = octets.sliced(1 + m);
            verifier(findBytes(meule, aiguille) == meule.indexOf(aiguille));
        }
    }

    // The content readers on the raw bytes.
    (void)titreSine(octets);
    (void)jeu(octets);
    if (auto etat = EmpreintesKontakt::etatKontakt(octets)) verifier(etat->size() > 64);
    const Empreinte s = EmpreintesKontakt::signature(octets);
    verifier(s.size() <= size_t(EmpreintesKontakt::K));
    (void)EmpreintesKontakt::ressemblance(s, {1, 2, 3});
    if (auto cache = EmpreintesKontakt::decoderCache(octets)) {
        const auto again = EmpreintesKontakt::decoderCache(EmpreintesKontakt::encoderCache(*cache));
        verifier(again && again->size() == cache->size());
    }
    return 0;
}

/*
 * Checks the names that reading a project gives to a track: patch, instrument, sampler title,
 * fingerprint and articulation set. Project bytes are built in memory with the simulated writer
 * and go through readData, where a chunk reaches its track by way of a strip or object number;
 * titreSine and jeu are also called directly on a chunk's contents. The component lookup is shared
 * by the whole program, so a test that reads plug-in records first installs its own table, which
 * is taken out again when the test ends.
 */
#include "TestFiles.h"

#include "sim/ProjectDataWriter.h"

#include "project/EmpreintesKontakt.h"
#include "project/ProjectReader.h"
#include "project/ProjetLogic.h"

#include "audio/ComponentRegistry.h"
#include "core/Plist.h"

#include "TestEnv.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

namespace vl::test {
namespace {

using namespace vl::ProjetLogic;
using C = sim::ProjectDataWriter;

// Component type codes. A record with aumu can give an instrument name; the same record with aufx
// gives none, and the lookup must not be asked about it.
constexpr std::uint32_t aumu = 0x61756D75;
constexpr std::uint32_t aufx = 0x61756678;

// A project with one track on strip 5 and the given plug-in chunks.
std::optional<Piste> trackWith(const std::function<void(C&)>& plugins, bool empreintes = false) {
    C c;
    // Strip 5 is written as reference 6 in the Envi chunk below, since a reference is the strip
    // number plus one and 0 means no strip.
    c.auco(5, "Inst 1", 0x43);
    plugins(c);
    c.envi(1, "Piste", 6).mseq(1, "S").trak(0, 1);
    const auto readBack = readData(c.bytes(), empreintes);
    // ASSERT macros cannot be used in a function that returns a value, so a failed reading or a
    // wrong track count comes back as nothing and the caller has to assert on the result before
    // using it.
    if (!readBack || readBack->size() != 1) return std::nullopt;
    return readBack->front();
}

// Lays texte over zero bytes at position. The result has at least taille bytes and grows when the
// text passes that: position 50 with 20 bytes would give 70. The default of 60 is long enough for
// the chunk to be read, unlike the 40 bytes of one case below.
QByteArray withPatch(qsizetype position, const QByteArray& texte, qsizetype taille = 60) {
    QByteArray d(std::max(taille, position + texte.size()), '\0');
    d.replace(position, texte.size(), texte);
    return d;
}

// Records the registry questions and answers from a table.
class Composants {
public:
    explicit Composants(std::map<std::pair<std::uint32_t, std::uint32_t>, QString> noms)
        : m_noms(std::move(noms)) {
        // The installed function holds this, so the object must stay in place and outlive each
        // reading that may ask a question.
        definirRechercheComposant(
            [this](std::uint32_t type, std::uint32_t soustype, std::uint32_t fabricant) {
                ++questions;
                // Checked inside the lookup, so a question about another component type fails the
                // test that caused it.
                EXPECT_EQ(type, aumu);
                // The table is keyed by manufacturer, then subtype, which is not the order in
                // which the lookup receives them.
                auto it = m_noms.find({fabricant, soustype});
                return it == m_noms.end() ? QString() : it->second;
            });
    }
    // The lookup is cleared before the members are destroyed; a later reading would otherwise call
    // into an object that is gone.
    ~Composants() { definirRechercheComposant({}); }
    int questions = 0;

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, QString> m_noms;
};

// The name is the text before .patch, back to a NUL, a 0x7F or the start of the chunk, and then
// trimmed. A rejected name lets the search go on to the strip's next chunk, while an accepted one
// ends it.
TEST(ProjectNames, PatchName) {
    Composants composants({});
    struct Cas {
        const char* nom;
        std::vector<QByteArray> chunks; // the data of each plug-in chunk of the strip, in order
        QString attendu;
    };
    // Literals with a zero byte are given with their length, since a plain C string would end at
    // the first NUL. The scan covers bytes 0 to 399: the text placed at 380 ends at byte 390 and
    // is found, while .patch placed at 395 would need byte 400.
    const Cas cas[] = {
        {"after a NUL", {withPatch(10, QByteArray("\0Strings Ensemble.patch", 23))}, "Strings Ensemble"},
        {"from the first byte", {withPatch(0, "Lead.patch")}, "Lead"},
        {"0x7F stops the scan", {withPatch(4, "\x7FKeys.patch")}, "Keys"},
        {"UTF-8 bytes belong to the name",
         {withPatch(4, QByteArray("\0Caf\xC3\xA9 Noir.patch", 17))},
         "Café Noir"},
        {"spaces and no-break spaces are trimmed",
         {withPatch(4, QByteArray("\0 \xC2\xA0 Pad One  .patch", 20))},
         "Pad One"},
        {"a name beginning *default gives none", {withPatch(4, QByteArray("\0*default.patch", 15))}, ""},
        {"a name beginning # gives none", {withPatch(4, QByteArray("\0#Init.patch", 12))}, ""},
        {"a later chunk may still give one",
         {withPatch(4, QByteArray("\0*default.patch", 15)), withPatch(4, QByteArray("\0Brass.patch", 12))},
         "Brass"},
        {"the first name found stays",
         {withPatch(4, QByteArray("\0First.patch", 12)), withPatch(4, QByteArray("\0Second.patch", 13))},
         "First"},
        {"a match ending at byte 400 is found", {withPatch(394, QByteArray("\0.patch", 7).mid(1), 500)}, ""},
        {"inside the first 400 bytes", {withPatch(380, QByteArray("\0Deep.patch", 11), 500)}, "Deep"},
        {"past the first 400 bytes", {withPatch(395, QByteArray(".patch"), 500)}, ""},
        {"a chunk of 40 bytes is not read", {withPatch(4, QByteArray("\0Tiny.patch", 11), 40)}, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The middle header field is the strip number, which ties these raw chunks to the track's
        // strip 5.
        const auto p = trackWith([&](C& f) {
            for (const QByteArray& d : c.chunks)
                f.chunk("AuCU", d, sim::ChunkHeader{0, 5, 0});
        });
        ASSERT_TRUE(p);
        EXPECT_EQ(p->patchLogic, c.attendu);
        EXPECT_EQ(p->instrument, ""); // none of these is an instrument record
    }
}

// The writer builds a whole record, which is then cut to test the length limit: 145 bytes give an
// instrument, 144 do not. The patch name is expected in each case, as it depends neither on the
// type nor on that length.
TEST(ProjectNames, InstrumentName) {
    const std::uint32_t fab = 0x566c6d72, sub = 0x4b6e7433;
    Composants composants({{{fab, sub}, "Synthé Velmor"}});
    struct Cas {
        const char* nom;
        std::uint32_t type;
        std::uint32_t soustype;
        int taille;
        QString instrument;
    };
    const Cas cas[] = {
        {"a known component gives its full name", aumu, sub, 145, "Synthé Velmor"},
        {"an unknown one gives the short name", aumu, 0x11111111, 145, "MySynth"},
        {"an effect gives none", aufx, sub, 145, ""},
        {"144 bytes give none", aumu, sub, 144, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto p = trackWith([&](C& f) {
            C tmp;
            // The spaces around the short name are trimmed by the reader, so the fallback is
            // expected without them.
            tmp.aucu(5, QByteArray("\0Mine.patch", 11), " MySynth ", fab, c.type, c.soustype);
            // 24 bytes come before the first chunk, which has a 36-byte header and 32 data bytes,
            // so reading from byte 92 starts at the record just added.
            auto liste = sim::readChunks(tmp.bytes(), 24 + 36 + 32);
            f.chunk("AuCU", liste.at(0).data.left(c.taille), sim::ChunkHeader{0, 5, 0});
        });
        ASSERT_TRUE(p);
        EXPECT_EQ(p->instrument, c.instrument);
        EXPECT_EQ(p->patchLogic, "Mine");
    }
}

// Two questions serve three strips: the first two share manufacturer 1 and subtype 2, so one
// answer does for both, and the pair 9, 9 is the second question.
TEST(ProjectNames, AComponentIsSearchedOncePerProgram) {
    Composants composants({{{1, 2}, "Un"}});
    C c;
    c.auco(5, "A", 0x43).auco(6, "B", 0x43).auco(7, "C", 0x43);
    c.aucu(5, {}, "Short", 1, aumu, 2).aucu(6, {}, "Short", 1, aumu, 2).aucu(7, {}, "Other", 9, aumu, 9);
    c.envi(1, "a", 6).envi(2, "b", 7).envi(3, "c", 8).mseq(1, "S").trak(0, 1).trak(1, 2).trak(2, 3);
    auto readBack = readData(c.bytes());
    ASSERT_TRUE(readBack);
    EXPECT_EQ((*readBack)[0].instrument, "Un");
    EXPECT_EQ((*readBack)[1].instrument, "Un");
    EXPECT_EQ((*readBack)[2].instrument, "Other");
    EXPECT_EQ(composants.questions, 2);
    // The empty answer is kept too: a second reading asks nothing.
    readBack = readData(c.bytes());
    EXPECT_EQ(composants.questions, 2);
    // The direct call gives nothing for an unknown component; falling back to the short name is
    // left to the reading of the track.
    EXPECT_EQ(nomComplet(9, 9), std::nullopt);
    EXPECT_EQ(nomComplet(1, 2), "Un");
    EXPECT_EQ(composants.questions, 2);
}

TEST(ProjectNames, LeRegistreDeLaMachine) {
    ComponentRegistry machine;
    ComponentRegistry::addBuiltIns(machine);
    // Declared after machine, so the installation is undone before the registry itself is
    // destroyed.
    const ScopedComponentRegistry installed(machine);
    // With no lookup set, nomComplet asks the current registry, so a table must not be left in
    // place here.
    definirRechercheComposant({});
    const auto synth = ComponentRegistry::current().components({aumu, 0, 0, 0, 0});
    ASSERT_FALSE(synth.empty());
    const ComponentDescription& d = synth.front().description;
    EXPECT_EQ(nomComplet(d.componentManufacturer, d.componentSubType), synth.front().name);
    EXPECT_EQ(nomComplet(0x7a7a7a7a, 0x7a7a7a7a), std::nullopt);
}

// Wraps s as the data value of a property list with other bytes before and after it, so titreSine
// has to find where the list begins and ends.
QByteArray juceState(const QByteArray& s) {
    PlistValue::Dictionary d;
    d[QStringLiteral("jucePluginState")] = PlistValue(s);
    d[QStringLiteral("other")] = PlistValue(3);
    return QByteArray("\x01\x02junk") + writePlist(PlistValue(d), PlistFormat::Xml) +
           QByteArray("\0\0tail", 6);
}

// Three readings are tried in turn: name after META, name after general_program_information, title
// after instruments. The next one runs when the one before finds no match or an empty text. In the
// first, 700 bytes between anchor and key are too many; in the third, 5000 are not.
TEST(ProjectNames, SamplerTitle) {
    struct Cas {
        const char* nom;
        QByteArray donnees;
        std::optional<QString> titre;
    };
    const QByteArray loin(700, ' ');
    // A single space after META is not enough for the first reading, as the Tight case shows, so
    // the 250-byte case has two and fails on its distant closing quote alone.
    const Cas cas[] = {
        {"first reading", juceState(R"(x<META version="2" name="Grand Piano" />)"), "Grand Piano"},
        {"the key 700 bytes after its anchor: second reading",
         juceState("<META " + loin + R"( name="Far" "general_program_information" : {"name":"Strings"})"),
         "Strings"},
        {"an empty second reading: third reading",
         juceState(R"("general_program_information" "name":"" ... "instruments": [ {"title": "Choir"} ])"),
         "Choir"},
        {"the third reading's key may be far",
         juceState(R"("instruments")" + QByteArray(5000, '.') + R"("title": "Low Brass")"), "Low Brass"},
        {"a closing quote beyond 200 bytes", juceState(R"(<META  name=")" + QByteArray(250, 'n') + "\""),
         std::nullopt},
        {"UTF-8 title", juceState(QByteArray(R"(<META id="3" name="Chœur")")), "Chœur"},
        {"the key needs its leading space", juceState(R"(<META name="Tight" "instruments" "title": "Third")"),
         "Third"},
        {"no reading matches", juceState("nothing here"), std::nullopt},
        {"no property list", QByteArray(R"(<META name="Loose" />)"), std::nullopt},
        {"no end of the property list", juceState("<META name=\"X\"").left(60), std::nullopt},
        {"the state is not data",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>jucePluginState</key><string>&lt;META "
         "name=\"S\"</string></dict></plist>",
         std::nullopt},
        {"not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(titreSine(c.donnees), c.titre);
    }
}

TEST(ProjectNames, TitleAndFingerprintByPlayer) {
    Composants composants({});
    // A Kontakt state of 70 bytes with "hsin" and a few 0xA5 windows, inside a vstdata key.
    QByteArray etat = "hsin" + QByteArray(60, 'k');
    // Each window is 0xA5 followed by twelve digits, 100000000000 to 100000000005, so the state
    // comes to 64 + 6 * 13 = 142 bytes.
    for (int i = 0; i < 6; ++i)
        etat += QByteArray("\xA5") + QByteArray::number(100000000000LL + i);
    const QByteArray cst = "<key>vstdata</key>\n<data>" + etat.toBase64() + "</data>";
    const QByteArray titre = juceState(R"(<META id="1" name="Title" />)");
    struct Cas {
        const char* nom;
        QByteArray court;
        bool empreintes;
        QString titre;
        bool empreinte;
    };
    // The chunk carries both a title and a vstdata state in each case, so the player's name and
    // the flag alone decide what is taken from it.
    const Cas cas[] = {
        {"a sample player gets its title", "Sine Player", false, "Title", false},
        {"Kontakt never gets a title", "Kontakt 7", false, "", false},
        {"Kontakt in any case gets a fingerprint when asked", "KONTAKT", true, "", true},
        {"others never get a fingerprint", "Sine", true, "Title", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto p =
            trackWith([&](C& f) { f.aucu(5, {}, c.court, 1, aumu, 1, titre + cst); }, c.empreintes);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->titreSine, c.titre);
        EXPECT_EQ(!p->empreinte.empty(), c.empreinte);
        if (c.empreinte) {
            // The signature is computed here from the raw state, so the reader must have undone
            // the base64 before taking its own.
            EXPECT_EQ(p->empreinte, EmpreintesKontakt::signature(etat));
        }
    }
}

// An archive counts as a set when it has a name or at least one named articulation. With neither,
// the answer is nothing, the same as for data that is no archive.
TEST(ProjectNames, ArticulationSetName) {
    struct Cas {
        const char* nom;
        QByteArray archive;
        std::optional<ArticulationSet> attendu;
    };
    const Cas cas[] = {
        {"a .plist ending in any case is dropped", sim::setArchive("Legato Strings.PLIST", {"Legato"}),
         ArticulationSet{"Legato Strings", {"Legato"}}},
        {"an entry without a name is skipped", sim::setArchive("Set", {"Sustain", "", "Pizz"}),
         ArticulationSet{"Set", {"Sustain", "Pizz"}}},
        {"the set under ArticulationHandler", sim::setArchive("Handled", {"A", "B"}, true),
         ArticulationSet{"Handled", {"A", "B"}}},
        {"a name alone", sim::setArchive("Only", {}), ArticulationSet{"Only", {}}},
        {"articulations alone", sim::setArchive("", {"X"}), ArticulationSet{"", {"X"}}},
        {"nothing in it", sim::setArchive("", {}), std::nullopt},
        {"not an archive", writePlist(PlistValue(PlistValue::Array{PlistValue(1)}), PlistFormat::Binary),
         std::nullopt},
        {"garbage", QByteArray("bplist00\x01\x02\x03", 11), std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(jeu(c.archive), c.attendu);
    }
}

// The real articulation sets, archived as Logic keeps them in a track's GenM chunk.
TEST(ProjectNames, RealSetsInTheProject) {
    VL_REQUIRE_FIXTURES(QStringLiteral("articulation-sets"));
    for (const char* fichier : {"articulation-sets/Cinematic Studio Strings.plist",
                                "articulation-sets/Synchron Strings (Cello).plist"}) {
        SCOPED_TRACE(fichier);
        const auto plist = readPlistFile(fixtures(fichier));
        ASSERT_TRUE(plist);
        QStringList noms;
        for (const PlistValue& a : (*plist)["Articulations"].toArray())
            noms.append(a["Name"].toString());
        const QString nom = (*plist)["Name"].toString();
        // An empty list would let the articulation checks below pass without a single name having
        // been read.
        ASSERT_FALSE(noms.isEmpty());

        C c;
        // The last argument is the archive's offset in the chunk data. These tracks have no Envi
        // chunk: the set is found through the object number alone.
        c.genm(1, sim::setArchive(nom + ".plist", noms), 36)
            .genm(2, sim::setArchive(nom, noms), 192)
            .genm(3, sim::setArchive(nom, noms), 193);
        c.mseq(1, "S").trak(0, 1).trak(1, 2).trak(2, 3);
        const auto readBack = readData(c.bytes());
        ASSERT_TRUE(readBack);
        EXPECT_EQ((*readBack)[0].jeu, nom);
        EXPECT_EQ((*readBack)[0].articulations, noms);
        EXPECT_EQ((*readBack)[0].nArt, noms.size());
        EXPECT_EQ((*readBack)[1].jeu, nom); // "bplist00" fills bytes 192 to 199
        EXPECT_EQ((*readBack)[2].jeu, "");  // it would end past the first 200 bytes
    }
}

} // namespace
} // namespace vl::test

/*
 * Tests the recognition of Kontakt patches from the bottom up: hashing 12-byte windows into a
 * sorted signature, comparing signatures, extracting the plug-in state from a .cst text, encoding
 * the cache, then the index itself. The index tests lay out a dated patch library on disk, call
 * preparer() to bring the index and its cache file in line with it, and then query reconnaitre().
 * Their input comes from windows(), wrapped by etat(), wrapped in turn by cst(). The last fixture
 * mostly skips that chain and plants chosen hashes through the cache, so that scores can be worked
 * out by hand.
 */
#include "TestFiles.h"

#include "sim/ProjectDataWriter.h"

#include "project/EmpreintesKontakt.h"

#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace vl::test {
namespace {

using E = EmpreintesKontakt;

// 12-byte windows and their FNV-1a hashes, computed apart from this code.
const QByteArray helloWindow = QByteArray("\xA5") + "hello world";
constexpr std::uint64_t hachageHello = 0x1b5e57c78d27a5fcULL;
const QByteArray sequenceWindow = QByteArray("\xA5\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 12);
constexpr std::uint64_t hachageSuite = 0x183732b6f5782890ULL;

// Bytes holding `n` distinct windows.
QByteArray windows(int n, int graine = 0) {
    QByteArray b;
    // The number has 11 digits, so with its 0xA5 marker each piece is exactly one 12-byte window.
    // Seeds lie 100,000 apart: windows(100) and windows(100, 1) share nothing, and n must not
    // exceed that gap if seeds are to stay distinct.
    for (int i = 0; i < n; ++i)
        b += "\xA5" + QByteArray::number(10'000'000'000LL + graine * 100'000 + i);
    return b;
}

TEST(Empreinte, Signature) {
    struct Cas {
        const char* nom;
        QByteArray octets;
        Empreinte attendu;
    };
    // hachageSuite is the smaller number, so it is expected first although its window comes second
    // in the bytes: signatures are ordered by hash, not by position.
    const Cas cas[] = {
        {"one window", helloWindow, {hachageHello}},
        {"two windows in ascending order", helloWindow + sequenceWindow, {hachageSuite, hachageHello}},
        {"a repeated window counts once", helloWindow + "xx" + helloWindow, {hachageHello}},
        {"shorter than 12 bytes", helloWindow.left(11), {}},
        {"no 0xA5", QByteArray(100, 'a'), {}},
        {"0xA5 in the last 11 bytes starts no window", QByteArray(20, 'a') + helloWindow.left(11), {}},
        {"empty", QByteArray(), {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(E::signature(c.octets), c.attendu);
    }
}

TEST(Empreinte, GardeLes256PlusPetitsHachages) {
    const QByteArray b = windows(1000);
    const Empreinte s = E::signature(b);
    ASSERT_EQ(s.size(), 256u);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    EXPECT_EQ(std::set<std::uint64_t>(s.begin(), s.end()).size(), 256u);
    // Every hash of the windows not kept is larger than the largest kept, with unsigned order.
    std::uint64_t plusGrand = 0;
    int auDessus = 0;
    // Hashes the same 1000 windows one at a time, as a signature of a single window gives away its
    // hash. Each must either be among those kept or lie above the largest kept.
    for (int i = 0; i < 1000; ++i) {
        const auto h = E::signature("\xA5" + QByteArray::number(10'000'000'000LL + i));
        ASSERT_EQ(h.size(), 1u);
        if (std::find(s.begin(), s.end(), h[0]) == s.end()) {
            EXPECT_GT(h[0], s.back());
        }
        plusGrand = std::max(plusGrand, h[0]);
        // These hashes would be negative if read as signed; with none of them in the sample, the
        // checks above could not tell signed from unsigned order.
        auDessus += h[0] > (1ULL << 63);
    }
    EXPECT_GT(auDessus, 0); // hashes above 2^63 exist and sort after the smaller ones
    EXPECT_LT(s.back(), plusGrand);
}

TEST(Empreinte, Ressemblance) {
    const Empreinte a = E::signature(windows(100));
    const Empreinte b = E::signature(windows(100, 1));
    struct Cas {
        const char* nom;
        Empreinte x, y;
        double attendu;
    };
    // The score is the shared part of the union: {1, 2, 3, 4} and {3, 4, 5, 6} have 2 values in
    // common out of 6.
    const Cas cas[] = {
        {"identical", a, a, 1.0},
        {"nothing in common", a, b, 0.0},
        {"empty", {}, a, 0.0},
        {"both empty", {}, {}, 0.0},
        {"half of the window in common", {1, 2, 3, 4}, {3, 4, 5, 6}, 2.0 / 6.0},
        {"unsorted input with repeats", {4, 3, 3, 2, 1}, {1, 2, 3, 4}, 1.0},
        // The window is the 256 smallest of the union: common values beyond it do not count.
        {"only the window counts",
         [] {
             // The 256 smallest values of the union are 0 to 255, all from this side. 1000 is in
             // both lists but lies beyond them, so the score is 0.
             Empreinte v;
             for (std::uint64_t i = 0; i < 256; ++i)
                 v.push_back(i);
             v.push_back(1000);
             return v;
         }(),
         [] {
             Empreinte v;
             for (std::uint64_t i = 0; i < 256; ++i)
                 v.push_back(500 + i);
             v.push_back(1000);
             return v;
         }(),
         0.0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_DOUBLE_EQ(E::ressemblance(c.x, c.y), c.attendu);
        EXPECT_DOUBLE_EQ(E::ressemblance(c.y, c.x), c.attendu);
    }
}

// Wraps a state in a minimal property list. The AAAA data under another key comes first, so taking
// the first data element would give a wrong result. The Base64 is broken into pieces of 20
// characters, with enveloppe placed in front of it.
QByteArray cst(const QByteArray& etat, const QByteArray& between = "\n\t", const QByteArray& enveloppe = {}) {
    QByteArray b64 = etat.toBase64();
    QByteArray wrapped;
    for (qsizetype i = 0; i < b64.size(); i += 20)
        wrapped += b64.mid(i, 20) + "\n\t ";
    return "<plist><dict><key>other</key><data>AAAA</data><key>vstdata</key>" + between + "<data>" +
           enveloppe + wrapped + "</data></dict></plist>";
}

TEST(Empreinte, EtatKontakt) {
    const QByteArray etat = "xx hsin" + QByteArray(200, 'k');
    struct Cas {
        const char* nom;
        QByteArray cst;
        std::optional<QByteArray> attendu;
    };
    // The limits are tested from both sides: 194 spaces plus the 6 characters of the opening tag
    // make 200, and one more is refused. After 61 bytes hsin ends at byte 65, too late; after 60
    // it ends at 64. For the broken case, the 207-byte state gives 276 Base64 characters without
    // padding, so a leading A leaves one character over.
    const Cas cas[] = {
        {"Base64 over several lines", cst(etat), etat},
        {"<data> within 200 bytes of the key", cst(etat, QByteArray(194, ' ')), etat},
        {"<data> ending past 200 bytes", cst(etat, QByteArray(195, ' ')), std::nullopt},
        {"exactly 64 bytes are not enough", cst("hsin" + QByteArray(60, 'k')), std::nullopt},
        {"65 bytes are", cst("hsin" + QByteArray(61, 'k')), "hsin" + QByteArray(61, 'k')},
        {"hsin must lie in the first 64 bytes", cst(QByteArray(61, 'k') + "hsin" + QByteArray(10, 'k')),
         std::nullopt},
        {"hsin ending at byte 64", cst(QByteArray(60, 'k') + "hsin" + QByteArray(10, 'k')),
         QByteArray(60, 'k') + "hsin" + QByteArray(10, 'k')},
        {"no vstdata key", cst(etat).replace("vstdata", "vstdato"), std::nullopt},
        {"no closing tag", cst(etat).replace("</data></dict>", "</dict>"), std::nullopt},
        {"broken Base64", cst(etat, "\n", "A"), std::nullopt},
        {"characters outside the alphabet are ignored", cst(etat, "\n", "*!~"), etat},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(E::etatKontakt(c.cst), c.attendu);
    }
}

TEST(Empreinte, CacheExact) {
    const std::uint64_t auDela53 = (1ULL << 53) + 1; // not representable as a double
    const std::vector<E::Entree> entrees{
        {"Vendor/Strings/Violins.patch",
         1712345678.123456789,
         {0, 1, auDela53, (1ULL << 63) + 7, UINT64_MAX}},
        {QStringLiteral("Éditeur/\"Quoted\" \\ back/Ünïcode \u65E5\u672C.patch"), -62135769600.0, {}},
        {"Lone.patch", 5e-324, {42}},
    };
    const QByteArray json = E::encoderCache(entrees);
    // The digits must survive in full: passed through a double, the first number would end in 992.
    // The second is the largest 64-bit value.
    EXPECT_TRUE(json.contains("9007199254740993"));
    EXPECT_TRUE(json.contains("18446744073709551615"));
    // The second path has spaces of its own, so a space alone proves nothing; the one that must be
    // absent follows a colon.
    EXPECT_FALSE(json.contains(' ') && json.contains(": ")); // compact
    const auto relu = E::decoderCache(json);
    ASSERT_TRUE(relu);
    EXPECT_EQ(*relu, entrees); // dates compare as identical doubles, hashes as identical integers

    // What others may write: escaped slashes, spaces, keys in any order.
    const auto other = E::decoderCache(R"( [ {"sig":[18446744073709551614, 9007199254740993], "date":1.5e9,
        "chemin":"A\/B\/C.patch"} ] )");
    ASSERT_TRUE(other);
    ASSERT_EQ(other->size(), 1u);
    EXPECT_EQ(other->at(0).chemin, "A/B/C.patch");
    EXPECT_EQ(other->at(0).sig, (Empreinte{18446744073709551614ULL, 9007199254740993ULL}));
    EXPECT_EQ(other->at(0).date, 1.5e9);
}

TEST(Empreinte, CacheInvalide) {
    struct Cas {
        const char* nom;
        QByteArray json;
    };
    // 1.0 and 1e3 are whole in value but refused for their form, and 18446744073709551616 is one
    // above the largest hash. The nested case must be refused without exhausting the stack.
    const Cas cas[] = {
        {"not JSON", "[{"},
        {"not an array", R"({"chemin":"a","date":1,"sig":[]})"},
        {"a missing key", R"([{"chemin":"a","date":1}])"},
        {"a date that is not a number", R"([{"chemin":"a","date":"1","sig":[]}])"},
        {"a hash written as a real", R"([{"chemin":"a","date":1,"sig":[1.0]}])"},
        {"a hash in exponent form", R"([{"chemin":"a","date":1,"sig":[1e3]}])"},
        {"a negative hash", R"([{"chemin":"a","date":1,"sig":[-1]}])"},
        {"a hash above 64 bits", R"([{"chemin":"a","date":1,"sig":[18446744073709551616]}])"},
        {"an element that is not an object", R"([1])"},
        {"trailing bytes", R"([] x)"},
        {"deep nesting", QByteArray(100000, '[')},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_FALSE(E::decoderCache(c.json));
    }
    // An empty list is valid, which shows that the refusals above are not given to every input.
    EXPECT_TRUE(E::decoderCache("[]"));
}

TEST(Empreinte, PatchNameAndBank) {
    struct Cas {
        QString chemin;
        QString patch;
        QString banque;
    };
    // The cases pin down the rules: folders named Divers are skipped whatever their case, as are
    // empty parts; a repeated name appears once; A/B/C keeps only A and B; a doubled .patch suffix
    // goes entirely. A lone Divers is still the patch's name.
    const Cas cas[] = {
        {"Vendor/Divers/Solo Cello.patch", "Solo Cello", "Vendor"},
        {"A/B/C/Pad.patch", "Pad", QStringLiteral("A \u00B7 B")},
        {"Kontakt/Kontakt/Keys.patch", "Keys", "Kontakt"},
        {"Lone.patch", "Lone", ""},
        {"DIVERS/x/divers/Y.patch", "Y", "x"},
        {"Divers", "Divers", ""},
        {"/A//B.patch.patch/", "B", "A"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.chemin.toStdString());
        const auto r = E::nommer(c.chemin, 0.5);
        EXPECT_EQ(r.patch, c.patch);
        EXPECT_EQ(r.banque, c.banque);
        EXPECT_EQ(r.score, 0.5);
    }
}

// The patch library in the test's home folder.
class IndexTest : public EnvTest {
protected:
    QString racine() const { return E::defaultRoot(); }
    QString cache() const { return E::defaultCacheFile(); }
    // A patch is a folder with #Root.cst inside. The date is set explicitly because preparer()
    // relies on it to decide what to read again: with the default, a patch written twice looks
    // unchanged.
    QString patch(const QString& chemin, const QByteArray& etat, double date = 1'700'000'000) {
        const QString f = QDir(racine()).filePath(chemin + "/#Root.cst");
        ecrire(f, cst(etat));
        dater(f, date);
        return f;
    }
    // Meets the conditions of etatKontakt(): hsin comes first, and the 74 bytes before the windows
    // already exceed 64. The default of 300 windows is more than the 256 hashes a signature keeps.
    static QByteArray etat(int graine, int n = 300) {
        return "hsin" + QByteArray(70, 'k') + windows(n, graine);
    }
};

TEST_F(IndexTest, PreparerEtReconnaitre) {
    E index;
    EXPECT_FALSE(index.pret());
    EXPECT_FALSE(index.reconnaitre(E::signature(etat(1))));

    patch("Vendor/Strings/Violins.patch", etat(1));
    patch("Vendor/Divers/Cello.patch", etat(2));
    // Without hsin there is no state, so this patch gets an empty fingerprint: absent from
    // entrees() but kept in the cache, hence 2 there and 3 below. Other.patch has no #Root.cst and
    // counts in neither.
    patch("Vendor/Empty.patch", "no state here");
    ecrire(QDir(racine()).filePath("Vendor/Other.patch/data.plist"), "not a state file");
    index.preparer();
    EXPECT_TRUE(index.pret());
    EXPECT_EQ(index.entrees().size(), 2u);

    const auto r = index.reconnaitre(E::signature(etat(1)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->patch, "Violins");
    EXPECT_EQ(r->banque, QStringLiteral("Vendor \u00B7 Strings"));
    EXPECT_DOUBLE_EQ(r->score, 1.0);
    const auto cello = index.reconnaitre(E::signature(etat(2)));
    ASSERT_TRUE(cello);
    EXPECT_EQ(cello->patch, "Cello");
    EXPECT_EQ(cello->banque, "Vendor");
    EXPECT_FALSE(index.reconnaitre({}));
    EXPECT_FALSE(index.reconnaitre(E::signature(etat(3))));

    // The cache holds every state file met, the empty fingerprint included.
    const auto entrees = E::decoderCache(contenu(cache()));
    ASSERT_TRUE(entrees);
    EXPECT_EQ(entrees->size(), 3u);
}

TEST_F(IndexTest, TheCacheSparesUnchangedFiles) {
    const QString violons = patch("V/Violins.patch", etat(1));
    const QString emptyPatch = patch("V/Empty.patch", "nothing");
    patch("V/Cello.patch", etat(2));
    {
        E index;
        index.preparer();
    }
    // Backdated so that a later rewrite shows in the modification time.
    dater(cache(), 1'600'000'000);

    // Nothing changed: the cache is not written.
    {
        E index;
        index.preparer();
        EXPECT_EQ(QFileInfo(cache()).lastModified().toSecsSinceEpoch(), 1'600'000'000);
    }
    // Same dates, other content: the cached fingerprints are reused without reading the files.
    ecrire(violons, cst(etat(7)));
    dater(violons, 1'700'000'000);
    // An empty fingerprint is reused too: this file now holds a real state, yet it must stay
    // unrecognised because its date has not moved.
    ecrire(emptyPatch, cst(etat(8)));
    dater(emptyPatch, 1'700'000'000);
    {
        E index;
        index.preparer();
        EXPECT_EQ(index.reconnaitre(E::signature(etat(1)))->patch, "Violins");
        EXPECT_FALSE(index.reconnaitre(E::signature(etat(8))));
    }
    // A date that differs by a millisecond: read again.
    dater(violons, 1'700'000'000.001);
    {
        E index;
        index.preparer();
        EXPECT_FALSE(index.reconnaitre(E::signature(etat(1))));
        EXPECT_EQ(index.reconnaitre(E::signature(etat(7)))->patch, "Violins");
        EXPECT_NE(QFileInfo(cache()).lastModified().toSecsSinceEpoch(), 1'600'000'000);
    }
    // A deleted patch: the cache is written without it.
    dater(cache(), 1'600'000'000);
    QDir(QDir(racine()).filePath("V/Cello.patch")).removeRecursively();
    {
        E index;
        index.preparer();
        const auto entrees = E::decoderCache(contenu(cache()));
        ASSERT_TRUE(entrees);
        EXPECT_EQ(entrees->size(), 2u);
        for (const auto& e : *entrees)
            EXPECT_NE(e.chemin, "V/Cello.patch");
    }
}

TEST_F(IndexTest, DamagedCacheOrMissingFolder) {
    ecrire(cache(), "garbage");
    {
        E index;
        index.preparer(); // no patch folder: an empty index
        EXPECT_TRUE(index.pret());
        EXPECT_TRUE(index.entrees().empty());
        EXPECT_EQ(contenu(cache()), "garbage"); // nothing held before, nothing now: not rewritten
    }
    patch("A.patch", etat(1));
    E index;
    index.preparer();
    EXPECT_EQ(E::decoderCache(contenu(cache()))->size(), 1u);
    QDir(racine()).removeRecursively();
    // This index held one entry, so there is a change to record and the cache becomes an empty
    // list, unlike the garbage above, which was left alone.
    index.preparer();
    EXPECT_EQ(contenu(cache()), "[]");
    EXPECT_FALSE(index.reconnaitre(E::signature(etat(1))));
}

TEST_F(IndexTest, ProgressEvery500Files) {
    // 1001 files give calls at 500 and 1000 and none for the last one. Files without a state count
    // as read.
    for (int i = 0; i < 1001; ++i)
        patch(QString("Lib/P%1.patch").arg(i), "none");
    std::vector<int> appels;
    E index;
    index.preparer([&](int n) { appels.push_back(n); });
    EXPECT_EQ(appels, (std::vector<int>{500, 1000}));
    appels.clear();
    index.preparer([&](int n) { appels.push_back(n); }); // nothing read the second time
    EXPECT_TRUE(appels.empty());
}

// Fingerprints are made directly here; the index takes them from the cache file.
class ReconnaissanceTest : public IndexTest {
protected:
    void indexer(const std::vector<E::Entree>& entrees) {
        ecrire(cache(), E::encoderCache(entrees));
        for (const auto& e : entrees) {
            const QString f = QDir(racine()).filePath(e.chemin + "/#Root.cst");
            // This content holds no state, so the hashes can only come from the cache. That
            // requires the file's date to equal the entry's; otherwise preparer() would read the
            // file and the planted hashes would be lost.
            ecrire(f, "cached");
            dater(f, e.date);
        }
    }
};

TEST_F(ReconnaissanceTest, DeuxHachagesPartagesNeSuffisentPas) {
    indexer({{"Two.patch", 1'700'000'000, {1, 2}},
             {"Three.patch", 1'700'000'000, {1, 2, 3, 100, 101, 102, 103, 104}}});
    E index;
    index.preparer();
    // "Two" scores 1.0 on {1, 2} but shares only two hashes.
    EXPECT_FALSE(index.reconnaitre({1, 2}));
    // Two would score 2/3 here, above the 3/8 of Three, but with only two shared hashes it is not
    // considered.
    const auto r = index.reconnaitre({1, 2, 3});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->patch, "Three");
    EXPECT_DOUBLE_EQ(r->score, 3.0 / 8.0);
}

TEST_F(ReconnaissanceTest, Seuls40CandidatsSontExamines) {
    std::vector<E::Entree> entrees;
    // 40 candidates share 3 hashes with s but carry many others; the 41st (in entry order, which is
    // path order) shares 3 and nothing else.
    for (int k = 0; k < 40; ++k) {
        Empreinte sig{1, 2, 3};
        // Blocks of 50 that start 100 apart do not overlap. Each C patch has 53 hashes; with the
        // 10 of s and 3 in common the union is 60, so it scores 3/60, while Z Best would get 3/10
        // if it were examined.
        for (std::uint64_t i = 0; i < 50; ++i)
            sig.push_back(1000 + k * 100 + i);
        // The zero padding makes path order match the numbers; without it C10 would come before C2
        // and the first candidates would change.
        entrees.push_back({QString("C%1.patch").arg(k, 2, 10, QChar('0')), 1'700'000'000, sig});
    }
    entrees.push_back({"Z Best.patch", 1'700'000'000, {1, 2, 3}});
    indexer(entrees);
    E index;
    index.preparer();
    const Empreinte s{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const auto r = index.reconnaitre(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->patch, "C00");
    EXPECT_DOUBLE_EQ(r->score, 3.0 / 60.0);

    // With one candidate fewer ahead of it, it is examined and wins.
    entrees.erase(entrees.begin());
    indexer(entrees);
    // indexer() adds files but removes none, so the erased entry's folder, left by the first call,
    // has to be deleted separately.
    QDir(QDir(racine()).filePath("C00.patch")).removeRecursively();
    E other;
    other.preparer();
    EXPECT_EQ(other.reconnaitre(s)->patch, "Z Best");
}

TEST_F(ReconnaissanceTest, TheBestScoreWinsTheFirstOnATie) {
    // Low shares 3 hashes out of a union of 8. High and Same both score 1.0, and High wins because
    // its path comes first.
    indexer({{"A/Low.patch", 1'700'000'000, {1, 2, 3, 50, 51, 52, 53}},
             {"B/High.patch", 1'700'000'000, {1, 2, 3, 4}},
             {"C/Same.patch", 1'700'000'000, {1, 2, 3, 4}}});
    E index;
    index.preparer();
    const auto r = index.reconnaitre({1, 2, 3, 4});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->patch, "High");
    EXPECT_EQ(r->banque, "B");
    EXPECT_DOUBLE_EQ(r->score, 1.0);
}

// Recognitions during a rebuild see a whole index, before or after.
TEST_F(ReconnaissanceTest, ReconnaitrePendantUnePreparation) {
    for (int i = 0; i < 200; ++i)
        patch(QString("L/P%1.patch").arg(i), etat(i, 40));
    E index;
    index.preparer();
    const Empreinte s = E::signature(etat(5, 40));
    std::atomic<bool> endOffset{false};
    std::thread t([&] {
        for (int i = 0; i < 5; ++i) {
            // A new date gives each preparer() a real change to process while the main thread
            // queries. P5 is not among files 0 to 4, so its answer must stay the same throughout.
            dater(QDir(racine()).filePath(QString("L/P%1.patch/#Root.cst").arg(i)), 1'700'000'100 + i);
            index.preparer();
        }
        endOffset = true;
    });
    int lectures = 0;
    while (!endOffset) {
        const auto r = index.reconnaitre(s);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->patch, "P5");
        ++lectures;
    }
    t.join();
    // Keeps the test from passing without a single recognition made before the thread's end was
    // seen.
    EXPECT_GT(lectures, 0);
}

} // namespace
} // namespace vl::test

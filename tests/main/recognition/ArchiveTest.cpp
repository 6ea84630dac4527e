/*
 * Checks the archive of user data, from the helpers that pick and rewrite its contents to the
 * e-mail that carries it and the window model that starts the sending. The archive tests put real
 * files in the environment's folders, call preparer() with the wanted kinds, and read the zip back
 * through the external unzip program. Each preparation replaces the previous one in a single
 * working folder, so a zip has to be read before the next call. Putting a plain file where that
 * folder belongs is how failure is provoked.
 */
#include "recognition/Archive.h"
#include "LogicTest.h"
#include "core/Folders.h"
#include "core/SystemInfo.h"
#include "delays/DelayTable.h"
#include "delays/PersonalTable.h"
#include "desktop/MailComposer.h"
#include "desktop/Reveal.h"
#include "library/Library.h"
#include "logic/PatchTrackMaker.h"
#include "recognition/Amelioration.h"
#include "recognition/AmeliorationEtat.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrlQuery>

namespace vl {
namespace {

using namespace Amelioration;

// The home folder is replaced wherever it stands in the text, but only as a whole path element. In
// the fourth row the quote after /home/bob and the slash in /home/bob/a both end the name, so each
// becomes ~, while /home/bob2 goes on with another character and stays as it is.
TEST(WithoutHomeFolder, OnlyTheWholeFolder) {
    const QString home = QStringLiteral("/home/bob");
    struct Row {
        const char* text;
        const char* expected;
    } rows[] = {
        {"/home/bob/Music/x.txt", "~/Music/x.txt"},
        {"/home/bob", "~"},
        {"/home/bobby/x", "/home/bobby/x"},
        {"at \"/home/bob\", and /home/bob/a; /home/bob2", "at \"~\", and ~/a; /home/bob2"},
        {"no path", "no path"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(withoutHomeFolder(QString::fromUtf8(row.text), home), QString::fromUtf8(row.expected));
    }
    // An empty home must leave the text alone, because an empty string would match at every
    // position.
    EXPECT_EQ(withoutHomeFolder(QStringLiteral("/x"), QString()), QStringLiteral("/x"));
}

// Pins the order of the kinds and their raw texts, and checks that brut() and sorte() undo each
// other. A changed raw value would also change the last line of version.txt, which lists them.
TEST(Sortes, RawValuesInOrder) {
    QStringList raws;
    for (Sorte s : sortes()) {
        raws << brut(s);
        EXPECT_EQ(sorte(brut(s)), s);
    }
    EXPECT_EQ(raws, (QStringList{"mesures", "nonLus", "empreintes", "jeux", "plugins", "releves"}));
    // The lookup respects case: a capital M is enough for no kind to be found.
    EXPECT_FALSE(sorte(QStringLiteral("Mesures")));
}

class ArchiveTest : public test::LogicTest {
protected:
    ArchiveTest() {
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4"));
        // This runs after both members are built, so installed already exists when the version is
        // set. The line "macOS Debian 12" expected below depends on this later value being the one
        // seen.
        facts.osVersion = QStringLiteral("Debian 12");
    }
    // A Library given to setLibrary() is a local of the test body and is already destroyed here,
    // so the pointer must not stay registered for the next test.
    ~ArchiveTest() override { setLibrary(nullptr); }
    // The cleaned path has no trailing slash, which lets the tests append "/Music" for a path
    // inside home, or "by/x" for a neighbour that merely begins with the same characters.
    QString home() const { return QDir::cleanPath(Folders::current().home); }
    QString sets() const {
        return Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings"));
    }
    // The assertion returns from put() only. A failed write marks the test as failed, yet the
    // lines after the call still run.
    void put(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(test::writeAll(path, bytes)); }
    // Lists one entry name per line, folders included with their final slash. Sorting makes the
    // comparison independent of the order in which the zip was written. If unzip can't be started
    // the list is empty, so a comparison with expected names fails instead of passing unnoticed.
    static QStringList members(const QString& zip) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
        unzip.waitForFinished();
        QStringList out =
            QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        out.sort();
        return out;
    }
    // The -p option sends the bare bytes of the entry to standard output, so binary content can be
    // compared directly. A missing entry gives an empty result, the same as an empty file would.
    static QByteArray member(const QString& zip, const QString& name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, name});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    }
    SystemFacts facts;
    // Must stay declared after facts: members are built in declaration order, and this one is
    // built from facts.
    ScopedSystemFacts installed{facts};
};

// Known names come from the keys of "sets", folded to lower case, and a set file with such a name
// is not personal. So "spitfire strings.plist" is left out, while Mine.PLIST counts in spite of
// its capitals and Deep.plist in spite of its subfolder. The text file and the pipe are passed
// over.
TEST_F(ArchiveTest, SetsKnownAndPersonal) {
    const QString alias = QDir(env.folders().temporary).filePath(QStringLiteral("alias.json"));
    put(alias, R"({"sets": {"Spitfire Strings": {}, "Cellos": {}}})");
    put(sets() + QStringLiteral("/spitfire strings.plist"), "k");
    put(sets() + QStringLiteral("/Mine.PLIST"), "m");
    put(sets() + QStringLiteral("/Sub/Deep.plist"), "d");
    put(sets() + QStringLiteral("/notes.txt"), "n");
    // A pipe named like a set: copying it would wait for a writer forever.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {sets() + QStringLiteral("/Pipe.plist")}), 0);
    EXPECT_EQ(jeuxConnus(alias), (QSet<QString>{"spitfire strings", "cellos"}));
    QStringList got = jeuxPerso(alias);
    got.sort();
    EXPECT_EQ(got, (QStringList{sets() + "/Mine.PLIST", sets() + "/Sub/Deep.plist"}));
    EXPECT_TRUE(preparer({Sorte::jeux}));

    // An array in place of the object, or no file at all, gives an empty set of known names and
    // not an error.
    put(alias, R"({"sets": []})");
    EXPECT_TRUE(jeuxConnus(alias).isEmpty());
    EXPECT_TRUE(jeuxConnus(alias + QStringLiteral(".missing")).isEmpty());
}

TEST_F(ArchiveTest, FiveHundredSetsAtMost) {
    // Three files more than the limit, so that both the list and the count have to be cut from 503
    // to 500.
    for (int i = 0; i < 503; ++i)
        put(sets() + QStringLiteral("/set%1.plist").arg(i), "x");
    EXPECT_EQ(jeuxPerso().size(), 500);
    EXPECT_EQ(nombre(Sorte::jeux), 500);
}

// Plants the home path in the measures, the unread records and a report, then checks that each
// comes out with ~ in its place. Two more preparations follow, to show that nothing of an earlier
// archive survives in a later one. Their order matters, since each one changes the source files
// first.
TEST_F(ArchiveTest, EveryMemberWithoutTheHomeFolder) {
    const QString h = home();
    std::vector<DelayTable::Entry> entries;
    // The four groups are a path inside home, home itself, a neighbour whose name starts like
    // home, and no path. They should give "~/Music/v.patch", "~", the unchanged neighbour, and an
    // object without the "chemin" key.
    entries.push_back(
        {QStringLiteral("Violins"),
         {DelaiGroupe{QStringLiteral("B"), QStringLiteral("I"), h + QStringLiteral("/Music/v.patch"), {}},
          DelaiGroupe{QStringLiteral("B"), QStringLiteral("I"), h, {}},
          DelaiGroupe{QStringLiteral("B"), QStringLiteral("I"), h + QStringLiteral("by/x"), {}},
          DelaiGroupe{QStringLiteral("B"), QStringLiteral("I"), std::nullopt, {}}}});
    put(PersonalTable::file(), encodeTable(DelayTable(std::move(entries))));
    noterNonLu(QStringLiteral("Zebra"), {QStringLiteral("Loaded ") + h + QStringLiteral("/Sounds/pad.nki")});
    put(sets() + QStringLiteral("/Sub/Deep.plist"), "d");
    // Larger than a copy's block, every byte value, readable by its owner only.
    QByteArray big;
    // 7 and 256 share no factor, so any 256 successive values of i give each byte value once. The
    // 70000 bytes hold 273 such rounds and 112 bytes more.
    for (int i = 0; i < 70000; ++i)
        big.append(char(i * 7 % 256));
    put(sets() + QStringLiteral("/Big.plist"), big);
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(sets() + QStringLiteral("/Big.plist"), ownerOnly));
    const QString reports = PatchTrackMaker::reportDir();
    put(reports + QStringLiteral("/log.txt"),
        (QStringLiteral("read ") + h + QStringLiteral("/a and ") + h + QStringLiteral("by/b")).toUtf8());
    // A lone 0xE9 starts a three-byte UTF-8 sequence that never ends, so this file can't be
    // decoded. It is still counted among the two reports below, but the archive leaves it out.
    put(reports + QStringLiteral("/bad.txt"), QByteArray("caf\xe9"));
    put(reports + QStringLiteral("/upper.TXT"), "x");
    Library library;
    library.setPlugins({{QStringLiteral("Zebra"), QStringLiteral("Synth"), {}},
                        {QStringLiteral("Opus"), QStringLiteral("Sampler"), {}}});
    setLibrary(&library);
    // Counts instruments, not groups: the four groups all belong to "Violins".
    EXPECT_EQ(nombre(Sorte::mesures), 1);
    EXPECT_EQ(nombre(Sorte::nonLus), 1);
    EXPECT_EQ(nombre(Sorte::plugins), 2);
    EXPECT_EQ(nombre(Sorte::releves), 2) << "txt in lower case only";

    const QSet<Sorte> all(sortes().begin(), sortes().end());
    const std::optional<QString> zip = preparer(all);
    ASSERT_TRUE(zip);
    // The clock gives seconds and Qt wants milliseconds. The expected name takes its day from the
    // environment's clock, so it agrees with the archive on whatever day the test runs.
    const QDateTime day = QDateTime::fromMSecsSinceEpoch(qint64(env.clock().wallTime() * 1000));
    const QString top =
        QStringLiteral("VelmorTarnly-ameliorations-") + day.toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(QFileInfo(*zip).fileName(), top + QStringLiteral(".zip"));
    // The kind "empreintes" is asked for but brings no entry, and neither bad.txt nor upper.TXT is
    // there.
    EXPECT_EQ(
        members(*zip),
        (QStringList{top + "/", top + "/instruments-non-lus.json", top + "/jeux-articulations/",
                     top + "/jeux-articulations/Big.plist", top + "/jeux-articulations/Sub/",
                     top + "/jeux-articulations/Sub/Deep.plist", top + "/mesures.json", top + "/plugins.json",
                     top + "/releves/", top + "/releves/log.txt", top + "/version.txt"}));
    // The last line names the kinds that were asked for, found or not. They are in alphabetical
    // order, not that of sortes(), which starts with "mesures"; a QSet has no order of its own to
    // rely on.
    EXPECT_EQ(member(*zip, top + "/version.txt"),
              "VelmorTarnly 3.4\nmacOS Debian 12\nempreintes, jeux, mesures, nonLus, plugins, releves\n");
    const QByteArray mesures = member(*zip, top + "/mesures.json");
    const QJsonArray groups = QJsonDocument::fromJson(mesures).object().value("Violins").toArray();
    ASSERT_EQ(groups.size(), 4) << mesures.toStdString();
    EXPECT_EQ(groups[0].toObject().value("chemin").toString(), QStringLiteral("~/Music/v.patch"));
    EXPECT_EQ(groups[1].toObject().value("chemin").toString(), QStringLiteral("~"));
    EXPECT_EQ(groups[2].toObject().value("chemin").toString(), h + QStringLiteral("by/x"));
    EXPECT_FALSE(groups[3].toObject().contains("chemin"));
    EXPECT_EQ(member(*zip, top + "/releves/log.txt"), "read ~/a and " + (h + "by/b").toUtf8());
    EXPECT_EQ(member(*zip, top + "/jeux-articulations/Big.plist"), big) << "a set is copied byte for byte";
    EXPECT_EQ(member(*zip, top + "/jeux-articulations/Sub/Deep.plist"), "d");
    // The folder that was zipped stays beside the zip, so the permissions of the copy can be read
    // from disk.
    const QString copied = QFileInfo(*zip).path() + "/" + top + "/jeux-articulations/Big.plist";
    // Keeps Qt's owner, group and other bits and drops the 0x0700 ones, which describe the current
    // user and would otherwise upset the comparison. Owner read and write leave 0x6000.
    const int ownerGroupOther = 0x7077;
    EXPECT_EQ(int(QFile::permissions(copied)) & ownerGroupOther, int(ownerOnly)) << "with its permissions";
    const QByteArray records = member(*zip, top + "/instruments-non-lus.json");
    EXPECT_FALSE(records.contains(h.toUtf8())) << records.toStdString();
    EXPECT_TRUE(records.contains("~/Sounds/pad.nki"));
    const QJsonArray plugins = QJsonDocument::fromJson(member(*zip, top + "/plugins.json")).array();
    ASSERT_EQ(plugins.size(), 2);
    // Opus comes second, as it was given to setPlugins(): the list is not sorted by name.
    EXPECT_EQ(plugins[1].toObject().value("nom").toString(), QStringLiteral("Opus"));
    EXPECT_EQ(plugins[1].toObject().value("categorie").toString(), QStringLiteral("Sampler"));

    // The sets changed since: the next archive holds them as they are now, and no folder left empty.
    ASSERT_TRUE(QFile::remove(sets() + QStringLiteral("/Sub/Deep.plist")));
    put(sets() + QStringLiteral("/New.plist"), "n");
    put(sets() + QStringLiteral("/Big.plist"), "smaller");
    const std::optional<QString> sets2 = preparer({Sorte::jeux});
    ASSERT_TRUE(sets2);
    EXPECT_EQ(members(*sets2),
              (QStringList{top + "/", top + "/jeux-articulations/", top + "/jeux-articulations/Big.plist",
                           top + "/jeux-articulations/New.plist", top + "/version.txt"}));
    // The new text is 7 bytes against 70000 before, so any remainder of the earlier copy would
    // show here.
    EXPECT_EQ(member(*sets2, top + "/jeux-articulations/Big.plist"), "smaller");
    EXPECT_EQ(member(*sets2, top + "/jeux-articulations/New.plist"), "n");

    // A second preparation replaces the first; a missing record file is left out.
    QFile::remove(fichierNonLus());
    const std::optional<QString> again = preparer({Sorte::nonLus});
    ASSERT_TRUE(again);
    EXPECT_EQ(members(*again), (QStringList{top + "/", top + "/version.txt"}));
    EXPECT_EQ(member(*again, top + "/version.txt"), "VelmorTarnly 3.4\nmacOS Debian 12\nnonLus\n");
    // Exactly the zip and the folder it was made from: the two earlier preparations have left
    // nothing behind.
    EXPECT_EQ(QDir(QFileInfo(*again).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(ArchiveTest, NothingAskedAndAnUnwritableFolder) {
    // Asking for no kind is not a failure. The archive then holds version.txt alone, with an empty
    // line where the kinds would be.
    const std::optional<QString> zip = preparer({});
    ASSERT_TRUE(zip);
    EXPECT_EQ(member(*zip, QFileInfo(*zip).completeBaseName() + "/version.txt"),
              "VelmorTarnly 3.4\nmacOS Debian 12\n\n");

    // The working folder's place is taken by a file: nothing can be prepared.
    const QString work = QDir(env.folders().temporary).filePath(QStringLiteral("VelmorTarnly-envoi"));
    // The preparation above left a folder here, and a file can't be written in its place until it
    // is gone.
    QDir(work).removeRecursively();
    put(work, "in the way");
    EXPECT_FALSE(preparer({Sorte::mesures}));
}

// With a mail program that accepts the message, the archive goes as its attachment and nothing
// else opens. When it refuses, the archive is revealed and a mailto link is opened instead. Both
// ways count as sent and return true.
TEST_F(ArchiveTest, TheEmailOrItsFallback) {
    ScopedWorkspace workspace;
    env.defaults().setValue(QStringLiteral("amelioAdresse"), QStringLiteral("data@example.com"));
    const QString subject = QStringLiteral("VelmorTarnly · improvement data · données d'amélioration");
    const QString body =
        QStringLiteral("Hello,\n\nHere is my VelmorTarnly data, to improve the app.\n\n— VelmorTarnly 3.4\n");
    // The accepting pass must come first. The workspace is shared by both passes, so the list of
    // opened links is empty in the first and holds exactly one in the second.
    for (bool mailProgram : {true, false}) {
        SCOPED_TRACE(mailProgram);
        MailComposer::reset();
        Reveal::reset();
        MailComposer::setHandler([mailProgram](const MailComposer::Message&) { return mailProgram; });
        Reveal::setHandler([](const QStringList&) { return true; });
        // Removed so that each pass has to write the date of the last sending itself.
        env.defaults().remove(QStringLiteral("amelioDernierEnvoi"));
        EXPECT_TRUE(envoyer({Sorte::plugins}));
        ASSERT_EQ(MailComposer::requests().size(), 1);
        const MailComposer::Message m = MailComposer::requests()[0];
        EXPECT_EQ(m.address, QStringLiteral("data@example.com"));
        EXPECT_EQ(m.subject, subject);
        EXPECT_EQ(m.body, body);
        EXPECT_TRUE(m.attachment.endsWith(QStringLiteral(".zip")) && QFile::exists(m.attachment));
        EXPECT_TRUE(env.defaults().value(QStringLiteral("amelioDernierEnvoi")).toDateTime().isValid());
        const QList<QUrl> links = workspace.workspace().openedURLs();
        if (mailProgram) {
            EXPECT_TRUE(Reveal::requests().isEmpty());
            EXPECT_TRUE(links.isEmpty());
            continue;
        }
        EXPECT_EQ(Reveal::requests(), QList<QStringList>{QStringList{m.attachment}});
        ASSERT_EQ(links.size(), 1);
        EXPECT_EQ(links[0].scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(links[0].path(), QStringLiteral("data@example.com"));
        // A mailto link has no dependable way to carry a file, so its body ends with a request to
        // attach it. The values are decoded before comparing because accents and line breaks are
        // percent-encoded in the link.
        const QUrlQuery query(links[0]);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                  body + QStringLiteral("\n(Attach the file shown in the Finder.)"));
    }
    MailComposer::reset();
    Reveal::reset();

    // No address set: the mail has no recipient rather than an example one.
    env.defaults().remove(QStringLiteral("amelioAdresse"));
    MailComposer::setHandler([](const MailComposer::Message&) { return true; });
    Reveal::setHandler([](const QStringList&) { return true; });
    EXPECT_TRUE(envoyer({Sorte::plugins}));
    ASSERT_EQ(MailComposer::requests().size(), 1);
    EXPECT_TRUE(MailComposer::requests()[0].address.isEmpty());
    MailComposer::reset();
    Reveal::reset();

    // No archive, no e-mail.
    const QString work = QDir(env.folders().temporary).filePath(QStringLiteral("VelmorTarnly-envoi"));
    QDir(work).removeRecursively();
    put(work, "in the way");
    EXPECT_FALSE(envoyer({Sorte::plugins}));
    // The requests were reset just before, so an empty list proves that this call never reached
    // the mail program.
    EXPECT_TRUE(MailComposer::requests().isEmpty());
}

// Takes the model through a refusal, a failed preparation and a successful sending in turn. The
// mail handler accepts everything, so the fallback with the revealed file plays no part.
TEST_F(ArchiveTest, TheWindowsModel) {
    MailComposer::reset();
    MailComposer::setHandler([](const MailComposer::Message&) { return true; });
    noterNonLu(QStringLiteral("Zebra"), {QStringLiteral("Harp")});
    env.defaults().setValue(QStringLiteral("amelioFrequence"), QStringLiteral("semaine"));
    AmeliorationEtat etat;
    int hidden = 0;
    etat.fermer = [&] { ++hidden; };
    etat.charger(true);
    EXPECT_TRUE(etat.rappel());
    EXPECT_EQ(etat.frequence(), QStringLiteral("semaine"));
    ASSERT_EQ(etat.lignes().size(), 6);
    // A kind starts ticked when it has something to send. Only the one unread instrument was
    // recorded, so its line shows 1 and a tick, and the other five show 0 and none.
    for (const AmeliorationEtat::Ligne& l : etat.lignes()) {
        SCOPED_TRACE(brut(l.id).toStdString());
        EXPECT_EQ(l.n, l.id == Sorte::nonLus ? 1 : 0);
        EXPECT_EQ(l.coche, l.id == Sorte::nonLus);
    }

    etat.setCoche(Sorte::nonLus, false);
    // A tick on a kind with a count of 0 doesn't count, so with the unread instruments unticked
    // nothing is left to send.
    etat.setCoche(Sorte::plugins, true); // nothing of that kind
    etat.envoyer();
    EXPECT_EQ(etat.message(), QStringLiteral("Nothing ticked."));
    EXPECT_TRUE(MailComposer::requests().isEmpty());

    const QString work = QDir(env.folders().temporary).filePath(QStringLiteral("VelmorTarnly-envoi"));
    QDir(work).removeRecursively();
    put(work, "in the way");
    etat.setCoche(Sorte::nonLus, true);
    etat.envoyer();
    EXPECT_EQ(etat.message(), QStringLiteral("The archive could not be prepared."));
    // The failure is told in the window, which therefore has to stay open: fermer is not called.
    EXPECT_EQ(hidden, 0);

    // With the obstacle gone, the same ticks are enough for the sending to succeed and for fermer
    // to be called once.
    QFile::remove(work);
    etat.envoyer();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(MailComposer::requests().size(), 1);
    EXPECT_EQ(etat.message(), QStringLiteral("The archive could not be prepared."))
        << "cleared at the next opening";
    etat.charger(false);
    EXPECT_TRUE(etat.message().isEmpty());
    EXPECT_FALSE(etat.rappel());

    etat.setFrequence(QStringLiteral("jamais"));
    // The choice is stored at once, without waiting for a sending or for the window to close.
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("amelioFrequence")), QStringLiteral("jamais"));
    MailComposer::reset();
}

} // namespace
} // namespace vl

/*
 * Checks the exchange of text files through which the capture drives a Lua script in Kontakt. A
 * command is written with a fresh token, the script answers in another file that opens with the
 * same token, and the wait accepts that answer or gives up after its delay. Tables cover the plain
 * text functions: cleaned names, command bytes, parsed answers and the folder written into the
 * script. The fixture runs the whole round over a small library on disk, then with no answer, a
 * slow one, an awkward home path and thousands of files.
 */
#include "capturesons/KontaktLua.h"

#include "LogicTest.h"
#include "sim/KontaktScripting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace vl {
namespace {

using KontaktLua::Answer;

// A leading number is dropped when a dot, a bracket or a space follows it: "001." goes, while the
// four digits of "1984 Piano" stay. "2nd" stays because a letter follows the digit directly, and
// "12" alone stays because nothing would be left as a name. Spaces and tabs at both ends are
// trimmed.
TEST(KontaktLuaNames, Propre) {
    struct Row {
        const char* name;
        const char* clean;
    } rows[] = {
        {"01. Violins", "Violins"},
        {"3) Brass", "Brass"},
        {"12 Cellos", "Cellos"},
        {"7.Flute", "Flute"},
        {"2nd Violins", "2nd Violins"},
        {"1984 Piano", "1984 Piano"},
        {" \t Harp \t", "Harp"},
        {"001.  Choir ", "Choir"},
        {"12", "12"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KontaktLua::propre(QString::fromUtf8(row.name)), QString::fromUtf8(row.clean));
    }
}

// Command, argument and token each take one line ended by a line feed. An empty argument is
// written as "-", so the token is always on the third line, and passing "-" gives the same
// argument line as passing nothing.
TEST(KontaktLuaFiles, CommandBytes) {
    struct Row {
        const char* command;
        const char* argument;
        const char* bytes;
    } rows[] = {
        {"liste", "", "liste\n-\nT\n"},
        {"charger", "-", "charger\n-\nT\n"},
        {"charger", "/Lib/Été/a b.nki", "charger\n/Lib/Été/a b.nki\nT\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(KontaktLua::commandText(QString::fromUtf8(row.command), QString::fromUtf8(row.argument),
                                          QStringLiteral("T")),
                  QByteArray(row.bytes));
    }
}

// The first line must be the token and the second the status; what follows is the body, split into
// lines. No value means the bytes are not an answer to this token, whereas an Answer with ok false
// is a genuine reply reporting failure. Only the exact status "ok" counts as success. A line feed
// after it opens a body of one empty line; without it the body has no lines at all.
TEST(KontaktLuaFiles, Answers) {
    const QString token = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    const QByteArray t = token.toUtf8();
    struct Row {
        const char* why;
        QByteArray bytes;
        std::optional<Answer> answer;
    } rows[] = {
        {"a list", t + "\nok\nViolins\n/Lib\n/Lib/a.nki", Answer{true, {"Violins", "/Lib", "/Lib/a.nki"}}},
        {"an error", t + "\nerreur\n[string]:12: aucun instrument",
         Answer{false, {"[string]:12: aucun instrument"}}},
        {"ok without a body", t + "\nok\n", Answer{true, {""}}},
        {"a status without its line feed", t + "\nok", Answer{true, {}}},
        {"another token", "00000000-0000-0000-0000-000000000000\nok\nViolins", std::nullopt},
        {"only the token line", t, std::nullopt},
        {"nothing", "", std::nullopt},
        {"not UTF-8", t + "\nok\nViol\xff\xfeins", std::nullopt},
        {"a status other than ok", t + "\nOK\nViolins", Answer{false, {"Violins"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(KontaktLua::readAnswer(row.bytes, token), row.answer);
    }
}

// A Kontakt library on disk beside the bridge's folder, and Kontakt's scripting over it.
class KontaktLuaTest : public test::LogicTest {
protected:
    // The tree holds files that a listing must pass over (a hidden file, a hidden folder with its
    // own b.nki, a text file) and two harder cases: a second b.nki in a subfolder and an extension
    // in capitals. Only names and places matter, so the contents are a single letter.
    void SetUp() override {
        library = QDir(env.root()).filePath(QStringLiteral("Libraries/Strings Library"));
        for (const char* file : {"Instruments/b.nki", "Instruments/A.nki", "Instruments/c.nki",
                                 "Instruments/.hidden.nki", "Instruments/.Old/b.nki", "Instruments/notes.txt",
                                 "Instruments/Legato/b.nki", "Instruments/Legato/d.NKI", "Snapshots/b.nksn"})
            test::writeAll(QDir(library).filePath(QString::fromUtf8(file)), "x");
        kontakt.library = library;
    }
    // Sends a command as the capture does and runs the script as Kontakt would.
    std::optional<Answer> send(const QString& commande, const QString& argument = {}, double delai = 8) {
        // The command must be on disk before the script runs, since the script reads it and copies
        // its token into the answer. When the script does not run, ran is false and the wait lasts
        // its full delay.
        const QString token = KontaktLua::preparer(commande, argument);
        QString error;
        ran = kontakt.run(KontaktLua::script(), &error);
        if (!ran) luaError = error;
        return test::run(env.clock(), KontaktLua::attendre(token, delai));
    }
    QString in(const char* relative) const { return QDir(library).filePath(QString::fromUtf8(relative)); }

    QString library;
    sim::KontaktScripting kontakt;
    bool ran = false;
    QString luaError;
};

// The answer gives the loaded name, the library folder, the matching file, then the instruments in
// that file's folder, sorted without regard to case. The library is the part of the snapshot path
// before "Snapshots": for ".../Strings Library/Snapshots/b.nksn" the match is Instruments/b.nki,
// not the one in Legato, and A, b and c follow. Without that folder in the path only the name and
// an empty line come back; without a match the list stops at an empty file line.
TEST_F(KontaktLuaTest, Liste) {
    const QString b = in("Instruments/b.nki");
    struct Row {
        const char* why;
        std::optional<sim::KontaktScripting::Instrument> instrument;
        bool ok;
        QStringList lignes;
    } rows[] = {
        {"the library's instruments beside the loaded one, hidden ones left out",
         sim::KontaktScripting::Instrument{"b", in("Snapshots/b.nksn")},
         true,
         {"b", library, b, in("Instruments/A.nki"), b, in("Instruments/c.nki")}},
        {"a snapshot path without a Snapshots folder",
         sim::KontaktScripting::Instrument{"b", in("Other/b.nksn")},
         true,
         {"b", ""}},
        {"no snapshot path", sim::KontaktScripting::Instrument{"b", ""}, true, {"b", ""}},
        {"no file of that name",
         sim::KontaktScripting::Instrument{"Harp", in("Snapshots/Harp.nksn")},
         true,
         {"Harp", library, ""}},
        {"a file whose extension is in capitals",
         sim::KontaktScripting::Instrument{"d", in("Snapshots/d.nksn")},
         true,
         {"d", library, in("Instruments/Legato/d.NKI"), in("Instruments/Legato/b.nki"),
          in("Instruments/Legato/d.NKI")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        kontakt.instrument = row.instrument;
        const std::optional<Answer> answer = send(QStringLiteral("liste"));
        ASSERT_TRUE(ran) << luaError.toStdString();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->ok, row.ok);
        EXPECT_EQ(answer->lignes, row.lignes);
        // The wait also stores what it returns, so the last answer can be read again without
        // another command.
        EXPECT_EQ(KontaktLua::derniere(), answer);
    }
}

// The script's failure still arrives as a proper answer, with ok false and one line. Lua puts the
// position before the message, as in "[string]:12: aucun instrument", so only the ending is
// compared.
TEST_F(KontaktLuaTest, ListeWithoutAnInstrumentIsAnError) {
    kontakt.instrument.reset();
    const std::optional<Answer> answer = send(QStringLiteral("liste"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    ASSERT_EQ(answer->lignes.size(), 1);
    EXPECT_TRUE(answer->lignes[0].endsWith(QStringLiteral("aucun instrument")))
        << answer->lignes[0].toStdString();
}

TEST_F(KontaktLuaTest, Charger) {
    kontakt.instrument = sim::KontaktScripting::Instrument{"b", in("Snapshots/b.nksn")};
    // A load is given 60 to answer instead of the default 8. The reply is the name of the
    // instrument present once the load is over.
    std::optional<Answer> answer = send(QStringLiteral("charger"), in("Instruments/c.nki"), 60);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (Answer{true, {"c"}}));
    ASSERT_TRUE(kontakt.instrument.has_value());
    EXPECT_EQ(kontakt.instrument->name, QStringLiteral("c"));

    // A missing file is not reported as an error: the status stays ok, and the empty name is the
    // only sign that nothing was loaded.
    answer = send(QStringLiteral("charger"), in("Instruments/missing.nki"), 60);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (Answer{true, {""}})) << "a load that leaves no instrument answers an empty name";

    answer = send(QStringLiteral("autre"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (Answer{true, {""}})) << "an unknown command answers ok with nothing";
}

// The folder is written as a Lua long string, where quotes and backslashes need no escaping but
// the matching closing bracket would end it early. The level therefore starts at two equals signs
// and rises until its closing form is absent from the path: "/x]==]y]===]z" rules out two and
// three, so four are used. A final slash is added only if there is none.
TEST_F(KontaktLuaTest, TheFolderAsWrittenInTheScript) {
    struct Row {
        const char* folder;
        const char* line;
    } rows[] = {
        {"/Users/ann/Music/VelmorTarnly", "local D = [==[/Users/ann/Music/VelmorTarnly/]==]"},
        {"/Users/ann/Music/VelmorTarnly/", "local D = [==[/Users/ann/Music/VelmorTarnly/]==]"},
        {"/Users/a]==]os.exit()--/M", "local D = [===[/Users/a]==]os.exit()--/M/]===]"},
        {"/x]==]y]===]z", "local D = [====[/x]==]y]===]z/]====]"},
        {"/Users/\"quoted\" [[x]]", "local D = [==[/Users/\"quoted\" [[x]]/]==]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        const QList<QByteArray> lines = KontaktLua::scriptText(QString::fromUtf8(row.folder)).split('\n');
        // Guards the two indexed reads below.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0],
                  "-- VelmorTarnly : capture des sons de Kontakt (voir commande.txt / reponse.txt)");
        EXPECT_EQ(lines[1], QByteArray(row.line));
    }
}

TEST_F(KontaktLuaTest, AHomeFolderHoldingAClosingBracket) {
    // The bridge's folder under a home whose path would end a level-2 string.
    const QString root = QDir(env.root()).filePath(QStringLiteral("odd]==]home"));
    // Redirects the bridge's folders until the end of the test; the library itself stays under the
    // first root.
    const ScopedFolders scoped(root);
    kontakt.instrument = sim::KontaktScripting::Instrument{"b", in("Snapshots/b.nksn")};
    const std::optional<Answer> answer = send(QStringLiteral("charger"), in("Instruments/A.nki"));
    ASSERT_TRUE(ran) << luaError.toStdString();
    ASSERT_TRUE(answer.has_value()) << "the answer lands in the folder the path names";
    EXPECT_EQ(*answer, (Answer{true, {"A"}}));
    // Both sides of the exchange have to agree on this folder: the script reaches it through its
    // long string, the capture through its own path.
    EXPECT_TRUE(KontaktLua::reponse().startsWith(root));
}

TEST_F(KontaktLuaTest, LuaCompilerAcceptsTheScript) {
    const QString luac = QStandardPaths::findExecutable(QStringLiteral("luac5.4"));
    if (luac.isEmpty()) GTEST_SKIP() << "luac5.4 is not installed";
    // Written explicitly because this test sends no command. With -p the compiler only parses, so
    // no output file is left behind.
    KontaktLua::ecrireScript();
    QProcess process;
    process.start(luac, {QStringLiteral("-p"), KontaktLua::script()});
    // In milliseconds. False also when the process could not start, in which case the exit code
    // would mean nothing.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST_F(KontaktLuaTest, NoAnswer) {
    kontakt.instrument = sim::KontaktScripting::Instrument{"b", in("Snapshots/b.nksn")};
    // A first answer, then Developer Options switched off: the next wait runs out and forgets it.
    ASSERT_TRUE(send(QStringLiteral("liste")).has_value());
    // From here the script no longer runs, so nothing can recreate the answer file that the next
    // command deletes.
    kontakt.developerOptions = false;
    const double start = env.clock().now();
    EXPECT_EQ(send(QStringLiteral("liste")), std::nullopt);
    EXPECT_FALSE(ran);
    // The wait has no early sign that the script is not running, so it uses up the default delay
    // of 8 on the test's clock.
    EXPECT_GE(env.clock().now() - start, 8.0);
    EXPECT_EQ(KontaktLua::derniere(), std::nullopt);
    EXPECT_FALSE(QFile::exists(KontaktLua::reponse())) << "the old answer is deleted by the next command";

    // An answer left with another token is never taken.
    const QString token = KontaktLua::preparer(QStringLiteral("liste"));
    // Written after the command, which would otherwise have deleted it. Its form is valid, so the
    // token alone makes it refused.
    test::writeAll(KontaktLua::reponse(), "00000000-0000-0000-0000-000000000000\nok\nb");
    EXPECT_EQ(test::run(env.clock(), KontaktLua::attendre(token, 2)), std::nullopt);
    // Giving up leaves the command file as it was written.
    EXPECT_EQ(test::readAll(KontaktLua::commande()), "liste\n-\n" + token.toUtf8() + "\n");
}

TEST_F(KontaktLuaTest, ASlowAnswerIsNeverReadHalfWritten) {
    kontakt.instrument = sim::KontaktScripting::Instrument{"b", in("Snapshots/b.nksn")};
    // The run returns while its answer is still being written, hence the one pending write. A part
    // of the file could parse as a valid but shorter answer, since "ok" with no body is accepted;
    // the wait must therefore hold out for the whole text.
    kontakt.slowWrite = 1.0;
    const QString token = KontaktLua::preparer(QStringLiteral("liste"));
    ASSERT_TRUE(kontakt.run(KontaktLua::script()));
    EXPECT_EQ(kontakt.pendingWrites, 1);
    const std::optional<Answer> answer = test::run(env.clock(), KontaktLua::attendre(token, 8));
    ASSERT_TRUE(answer.has_value());
    // Name, library, matching file and the three instruments A, b and c make six; c.nki in last
    // place shows that the end of the file was read.
    EXPECT_EQ(answer->lignes.size(), 6);
    EXPECT_EQ(answer->lignes.last(), in("Instruments/c.nki"));
}

// Ten folders hold the same thousand names, so "Sound 0500" has ten candidates. The answer must
// list only the folder of the one chosen: 3 + 1000 lines, not 3 + 10000.
TEST_F(KontaktLuaTest, ALibraryOfTenThousandFiles) {
    const QString big = QDir(env.root()).filePath(QStringLiteral("Big"));
    for (int folder = 0; folder < 10; ++folder) {
        const QString dir = QDir(big).filePath(QStringLiteral("Instruments/F%1").arg(folder));
        QDir().mkpath(dir);
        for (int i = 0; i < 1000; ++i) {
            // Padded to four digits (7 gives "Sound 0007") so that alphabetical order is also
            // numerical order, which the first and last entries checked below rely on.
            QFile file(QDir(dir).filePath(QStringLiteral("Sound %1.nki").arg(i, 4, 10, QLatin1Char('0'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // No snapshot file is created: its path serves only to locate the library, and the search goes
    // by the instrument's name, not by "x".
    kontakt.instrument =
        sim::KontaktScripting::Instrument{"Sound 0500", QDir(big).filePath("Snapshots/x.nksn")};
    const std::optional<Answer> answer = send(QStringLiteral("liste"));
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->lignes.size(), 3 + 1000);
    // Compared by ending, because the test does not fix which of the ten folders is chosen.
    EXPECT_TRUE(answer->lignes[2].endsWith(QStringLiteral("/Sound 0500.nki")));
    EXPECT_TRUE(answer->lignes[3].endsWith(QStringLiteral("/Sound 0000.nki")));
    EXPECT_TRUE(answer->lignes.last().endsWith(QStringLiteral("/Sound 0999.nki")));
}

} // namespace
} // namespace vl

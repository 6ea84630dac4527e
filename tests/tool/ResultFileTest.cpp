/*
 * Checks how measurements are saved as a JSON file named after the patch. The name is made fit for
 * a file system first, then write() creates the folder and puts the result there, replacing an
 * earlier one of the same name. Files are written under the temporary home and read back to
 * compare. Rounding to whole milliseconds and the error for a folder that cannot be created are
 * covered too.
 */
#include "ResultFile.h"
#include "MeasureError.h"
#include "QtPrinters.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vl {
namespace {

// A file that cannot be opened is reported and gives an empty object, so the caller's checks then
// fail as well instead of crashing.
QJsonObject readJson(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

class ResultFileTest : public test::EnvTest {};

TEST_F(ResultFileTest, FileNamesStayInsideTheFolder) {
    const struct {
        QString nom, expected;
    } cases[] = {
        {QStringLiteral("Strings 1/2"), QStringLiteral("Strings 1-2.json")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("..-..-etc-passwd.json")},
        {QStringLiteral("/absolu"), QStringLiteral("-absolu.json")},
        {QStringLiteral(".."), QStringLiteral("_...json")},
        {QString(), QStringLiteral("_.json")},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("a-b.json")},
        // Cut to 255 bytes with the extension, never inside a character.
        {QString(300, u'a'), QString(250, u'a') + QStringLiteral(".json")},
        {QString(200, u'é'), QString(125, u'é') + QStringLiteral(".json")},
        {QStringLiteral("🎻").repeated(100), QStringLiteral("🎻").repeated(62) + QStringLiteral(".json")},
        {QStringLiteral("x") + QStringLiteral("🎻").repeated(100),
         QStringLiteral("x") + QStringLiteral("🎻").repeated(62) + QStringLiteral(".json")},
    };
    const QDir folder(env.root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nom.toStdString());
        const QString name = resultFileName(c.nom);
        EXPECT_EQ(name, c.expected);
        // The name must not move the file to another folder, which a remaining separator could do.
        EXPECT_EQ(QFileInfo(folder.filePath(name)).absoluteDir(), folder);
        EXPECT_LE(name.toUtf8().size(), 255);
    }
}

TEST_F(ResultFileTest, WritesTheSortedResultIntoANewFolderAndReplacesAnOlderOne) {
    ResultFile result;
    result.patch = QStringLiteral("Strings 1/2");
    result.chemin = QStringLiteral("/patches/Strings 1:2.patch");
    result.note = 67;
    // The fraction of a second is dropped in the written date, not rounded up to 54.
    result.wallTime = 1773480413.7; // 2026-03-14T09:26:53Z
    QJsonObject mesure{{QStringLiteral("articulation"), QStringLiteral("Sustain")},
                       {QStringLiteral("cc64"), millisecondes(119.5)},
                       {QStringLiteral("cc110"), millisecondes(std::nullopt)}};
    result.mesures.append(mesure);

    const QString folder = QDir(env.root()).filePath(QStringLiteral("a/b/mesures"));
    // None of the three folders in this path exists yet, so write() has to create them all.
    const QString path = result.write(folder);
    EXPECT_EQ(path, QDir(folder).filePath(QStringLiteral("Strings 1-2.json")));
    const QJsonObject json = readJson(path);
    // Only the file name is altered: the JSON keeps the slash in the patch's name and the path as
    // given.
    EXPECT_EQ(json[QStringLiteral("patch")].toString(), QStringLiteral("Strings 1/2"));
    EXPECT_EQ(json[QStringLiteral("chemin")].toString(), QStringLiteral("/patches/Strings 1:2.patch"));
    EXPECT_EQ(json[QStringLiteral("date")].toString(), QStringLiteral("2026-03-14T09:26:53Z"));
    EXPECT_EQ(json[QStringLiteral("note")].toInt(), 67);
    EXPECT_EQ(json[QStringLiteral("seuil")].toString(), QStringLiteral("-20 dB sous le maximum"));
    const QJsonObject first = json[QStringLiteral("mesures")].toArray()[0].toObject();
    // 119.5 is rounded to 120. A time that was not measured is written as null, so its key is
    // still there and cannot be mistaken for 0 ms.
    EXPECT_EQ(first[QStringLiteral("cc64")].toInteger(), 120);
    EXPECT_TRUE(first[QStringLiteral("cc110")].isNull());
    // Keys are sorted as text, which puts "cc110" before "cc64".
    EXPECT_EQ(first.keys(),
              (QStringList{QStringLiteral("articulation"), QStringLiteral("cc110"), QStringLiteral("cc64")}));

    result.note = 48;
    result.write(folder);
    // The same patch gives the same file name, so the second result takes the place of the first
    // and no other file is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Strings 1-2.json")});
    EXPECT_EQ(readJson(path)[QStringLiteral("note")].toInt(), 48);
}

TEST_F(ResultFileTest, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(millisecondes(2.5).toInteger(), 3);
    // Times can be negative, as for a sound that starts before its note, so both signs are
    // checked: -2.5 goes to -3, not to -2.
    EXPECT_EQ(millisecondes(-2.5).toInteger(), -3);
    EXPECT_EQ(millisecondes(-19.4).toInteger(), -19);
    EXPECT_TRUE(millisecondes(std::nullopt).isNull());
}

TEST_F(ResultFileTest, AFolderThatCannotBeMadeIsAnError) {
    QFile blocker(QDir(env.root()).filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ResultFile result;
    result.patch = QStringLiteral("P");
    // The parent of this folder is a plain file, so the folder cannot be created whatever the
    // user's rights are.
    const QString folder = QDir(env.root()).filePath(QStringLiteral("fichier/sous"));
    try {
        result.write(folder);
        ADD_FAILURE() << "no error";
    } catch (const MeasureError& e) {
        // The whole path, so that the user sees which folder was meant.
        EXPECT_EQ(e.description(), QStringLiteral("Le dossier « %1 » n’a pas pu être créé.").arg(folder));
    }
}

} // namespace
} // namespace vl

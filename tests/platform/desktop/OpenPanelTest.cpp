/*
 * Opens the file panel on a folder holding one subfolder and one file, once per language, and
 * reads the list's cells as a user would see them. The default locale and Qt's translator are set
 * before the panel is built and undone afterwards, since both apply to the whole program. The list
 * fills asynchronously, so events are processed until both entries are there.
 */
#include "TestEnv.h"

#include "desktop/OpenPanel.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

namespace vl::test {
namespace {

using OpenPanelTest = EnvTest;

// The panel's list writes sizes, dates and a folder's kind as the program's locale does, with Qt's
// installed translations for the words, and keeps folders first.
TEST_F(OpenPanelTest, TheListFollowsTheProgramsLocale) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The expected French and Spanish words come from these files, so without them the test is
    // skipped rather than failed.
    if (!QFileInfo::exists(translations + QStringLiteral("/qtbase_fr.qm")) ||
        !QFileInfo::exists(translations + QStringLiteral("/qtbase_es.qm")))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    const QString folder = env.root() + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Reverbs")));
    // Five bytes, for the sizes expected in the table.
    ASSERT_TRUE(writeAll(folder + QStringLiteral("/Comp.png"), "12345"));
    const QDateTime modified(QDate(2026, 12, 18), QTime(13, 35));
    ASSERT_TRUE(setModified(folder + QStringLiteral("/Comp.png"), modified));

    const struct {
        const char* language;
        const char* size;
        const char* kind;
    } rows[] = {
        {"en", "5 bytes", "Folder"},
        {"fr", "5 octets", "Dossier"},
        {"es", "5 bytes", "Carpeta"},
    };
    const QLocale saved;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        const QLocale locale(QString::fromLatin1(row.language));
        QLocale::setDefault(locale);
        QTranslator qt;
        // Looks for "qtbase_" followed by the language. English may have no such file; Qt's
        // built-in words then serve, and the translator is neither installed nor removed.
        const bool translated = qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), translations);
        if (translated) QCoreApplication::installTranslator(&qt);

        OpenRequest request{QStringLiteral("Choose a picture")};
        request.startFolder = folder;
        const std::unique_ptr<QWidget> panel = OpenPanel::preview(request);
        // Found by the object name that Qt's own file dialog gives its detailed list.
        auto* list = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(list);
        // Qt reads the folder on a thread of its own; the deadline only ends a broken run.
        const QDeadlineTimer deadline(10'000);
        while (list->model()->rowCount(list->rootIndex()) < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 2);
        // Rows are looked up by name, so the checks on cells do not depend on the order.
        QMap<QString, int> rowOf;
        for (int i = 0; i < 2; ++i)
            rowOf[list->model()->index(i, 0, list->rootIndex()).data().toString()] = i;
        // Columns are those of Qt's file system model: 0 name, 1 size, 2 kind, 3 date.
        const auto cell = [&](const char* name, int column) {
            return list->model()
                ->index(rowOf.value(QString::fromLatin1(name)), column, list->rootIndex())
                .data();
        };
        // By name alone "Comp.png" would come before "Reverbs", so row 0 shows that folders are
        // put first.
        EXPECT_EQ(rowOf.value(QStringLiteral("Reverbs")), 0) << "folders come first, as in Qt's own list";
        EXPECT_EQ(cell("Comp.png", 1).toString().toStdString(), row.size);
        EXPECT_EQ(cell("Reverbs", 2).toString().toStdString(), row.kind);
        // Formatted with the same locale instead of a fixed text, as short date formats can differ
        // between Qt versions.
        EXPECT_EQ(cell("Comp.png", 3).toString().toStdString(),
                  locale.toString(modified, QLocale::ShortFormat).toStdString());
        if (translated) QCoreApplication::removeTranslator(&qt);
    }
    QLocale::setDefault(saved);
}

} // namespace
} // namespace vl::test

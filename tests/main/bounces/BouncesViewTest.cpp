/*
 * Checks the two views of the bounce list, the submenu and the window, over real files in the
 * test's home. Entries are written to the list file by stocker() and read back by charge(), so the
 * views see them as they would after a start. The submenu is refilled at each aboutToShow, while
 * the window follows the watcher's changes through the event loop, which is why tests pump before
 * looking at its rows again. Both show only entries whose file still exists, though the list
 * itself may hold more.
 */
#include "bounces/BouncesFenetre.h"
#include "bounces/BouncesMenu.h"
#include "bounces/BouncesVue.h"

#include "BounceFiles.h"
#include "TestEnv.h"
#include "bounces/BounceTexts.h"
#include "bounces/Bounces.h"
#include "desktop/Reveal.h"
#include "texts/UiLanguage.h"
#include "workspace/InProcessWorkspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

// The submenu and the window over a list of stored bounces whose files exist in the test's home.
class BouncesViewTest : public EnvTest {
protected:
    BouncesViewTest() {
        Reveal::setHandler([](const QStringList&) { return true; });
    }
    ~BouncesViewTest() override { Reveal::reset(); }

    QString path(const QString& relative) const { return QDir(env.root()).filePath(relative); }
    // `count` bounces of "Song", newest first ("Mix 14.wav" … "Mix 1.wav"), listed through the file.
    void stocker(int count, const QString& projet = QStringLiteral("Song")) {
        // The loop runs downwards so that the newest comes first, as in a saved list. Dates are a
        // minute apart: Mix 14 gets 700000840 and Mix 1 gets 700000060.
        QList<BounceFichier> liste;
        for (int i = count; i >= 1; --i) {
            const QString f = path(QStringLiteral("Projects/Bounces/Mix %1.wav").arg(i));
            writeWav(f, 0.5);
            liste.append({f, projet, 700000000.0 + i * 60});
        }
        writeAll(Bounces::fichier(), BounceListFile::encoder(liste));
    }
    // A Bounces loaded from the file, with Logic showing `projet` (none: no project).
    std::unique_ptr<Bounces> charge(std::optional<QString> projet) {
        // Logic must show the project before tic(), which is when the watcher learns of it; the
        // entries themselves come from charger().
        logic.show(projet);
        auto b = std::make_unique<Bounces>();
        b->setSearchFolders({});
        b->charger();
        b->tic();
        return b;
    }
    // Flattens a menu into strings so that order, separators and disabled items can be compared in
    // one go.
    static QStringList textes(QMenu& menu) {
        QStringList list;
        for (QAction* a : menu.actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
        return list;
    }

    ScopedWorkspace workspace;
    RunningLogic logic;
};

TEST_F(BouncesViewTest, TheSubmenuListsTheTenNewestExistingFiles) {
    stocker(14);
    QFile::remove(path(QStringLiteral("Projects/Bounces/Mix 14.wav")));
    const struct {
        const char* why;
        bool projet;
        bool bouncesFolder;
        bool folderItem;
    } rows[] = {
        {"no project open", false, false, false},
        {"a project without a Bounces folder", true, false, true},
        {"a project with its Bounces folder", true, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        // stocker() has created Projects/Bounces, so a package in Projects finds its folder, while
        // one in Elsewhere has none and falls back to the folder holding the package.
        const QString package = path(r.bouncesFolder ? QStringLiteral("Projects/Song.logicx")
                                                     : QStringLiteral("Elsewhere/Song.logicx"));
        auto b = charge(r.projet ? std::optional(package) : std::nullopt);
        BouncesMenu menu(*b);
        QMenu sub;
        menu.attacher(&sub);
        // The menu never opens on screen here, so the signal that fills it is sent by hand.
        emit sub.aboutToShow();
        const QStringList shown = textes(sub);
        // Ten files, a separator and "Show All" make 12, and an open project adds one. Of the 13
        // files left, Mix 13 to Mix 4 are shown and the three oldest are not.
        ASSERT_EQ(shown.size(), 12 + (r.folderItem ? 1 : 0)) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Mix 13.wav   Song · ")))
            << "the deleted newest is left out";
        EXPECT_TRUE(shown[9].startsWith(QStringLiteral("Mix 4.wav   Song · ")));
        EXPECT_EQ(shown[10], QStringLiteral("-"));
        EXPECT_EQ(shown[11], QStringLiteral("Show All Bounces…"));
        if (r.folderItem) {
            EXPECT_EQ(shown[12], QStringLiteral("Open This Project’s Bounces Folder"));
        }
        EXPECT_EQ(sub.actions()[0]->data().toString(), path(QStringLiteral("Projects/Bounces/Mix 13.wav")));

        // Choosing an item shows its file; the folder item opens the project's folder.
        sub.actions()[1]->trigger();
        EXPECT_EQ(Reveal::requests().last(),
                  QStringList{path(QStringLiteral("Projects/Bounces/Mix 12.wav"))});
        if (r.folderItem) {
            sub.actions()[12]->trigger();
            EXPECT_EQ(workspace.workspace().openedURLs().last(),
                      QUrl::fromLocalFile(path(r.bouncesFolder ? QStringLiteral("Projects/Bounces")
                                                               : QStringLiteral("Elsewhere"))));
        }
        // An item whose entry vanished meanwhile does nothing.
        const qsizetype shownBefore = Reveal::requests().size();
        // The submenu is not refilled after vider(), so this action is still there and still
        // carries its path. Choosing it must look the entry up again and do nothing when it is no
        // longer listed.
        QAction* first = sub.actions()[0];
        b->vider();
        first->trigger();
        EXPECT_EQ(Reveal::requests().size(), shownBefore);
        // The next row loads the list from the file, so it has to be written again. This also
        // recreates Mix 14, which must be deleted once more.
        stocker(14);
        QFile::remove(path(QStringLiteral("Projects/Bounces/Mix 14.wav")));
    }
}

TEST_F(BouncesViewTest, AnEmptySubmenuSaysSoAndNamesShowAsPlainText) {
    auto b = charge(std::nullopt);
    BouncesMenu menu(*b);
    QMenu sub;
    menu.attacher(&sub);
    emit sub.aboutToShow();
    EXPECT_EQ(textes(sub),
              (QStringList{QStringLiteral("No bounce yet: bounce from Logic and it appears here. (off)"),
                           QStringLiteral("-"), QStringLiteral("Show All Bounces…")}));

    const QString odd = path(QStringLiteral("Bounces/<b>A&B<i>.wav"));
    ASSERT_TRUE(writeWav(odd, 0.1));
    writeAll(Bounces::fichier(),
             BounceListFile::encoder({{odd, QStringLiteral("Line\nbreak"), 700000000.0}}));
    // Reloading replaces the list in memory, and the next aboutToShow must clear the earlier
    // items, or the placeholder would still be first.
    b->charger();
    emit sub.aboutToShow();
    const QString title = sub.actions()[0]->text();
    // In a menu a single "&" marks a shortcut letter, so it is doubled to show as one. The line
    // break in the project name becomes a space. Tooltips are different: Qt may read them as rich
    // text, so the raw tag must not appear there.
    EXPECT_TRUE(title.startsWith(QStringLiteral("<b>A&&B<i>.wav   Line break · "))) << title.toStdString();
    EXPECT_FALSE(sub.actions()[0]->toolTip().contains(QStringLiteral("<b>A")));
}

TEST_F(BouncesViewTest, TheWindowListsEveryExistingBounceAndFollowsTheWatcher) {
    stocker(14);
    auto b = charge(path(QStringLiteral("Projects/Song.logicx")));
    BouncesVue vue(*b);
    vue.resize(520, 480);
    // The window has no limit of ten: all 14 files get a row.
    ASSERT_EQ(vue.lignes().size(), 14);
    EXPECT_FALSE(vue.emptyShown());
    ASSERT_NE(vue.folderButton(), nullptr);
    ASSERT_NE(vue.clearButton(), nullptr);

    // Playing shows the stop symbol on that row only.
    b->ecouter(vue.lignes()[2]->entree());
    // The button exposes its state as the "playing" property; comparing it on each row also proves
    // that no other row changed.
    for (BounceRow* ligne : vue.lignes())
        EXPECT_EQ(ligne->bouton()->property("playing").toBool(), ligne == vue.lignes()[2]);
    vue.lignes()[2]->bouton()->click();
    EXPECT_EQ(b->lecture(), std::nullopt);

    // The context menu, in order; removing rebuilds the list.
    QMenu* context = vue.lignes()[0]->menuContextuel();
    QStringList items;
    for (QAction* a : context->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Show in Finder"), QStringLiteral("Copy the File"),
                                  QStringLiteral("Remove from the List")}));
    // The rebuild comes through the event loop and replaces the rows, so neither this menu nor a
    // row pointer fetched earlier may be used after the pump.
    context->actions()[2]->trigger();
    ASSERT_TRUE(pump([&] { return vue.lignes().size() == 13; }));

    // A drag carries the file; a deleted file carries nothing and disappears at the next change.
    std::unique_ptr<QMimeData> drag(vue.lignes()[0]->dragData());
    EXPECT_EQ(drag->urls(), QList<QUrl>{vue.lignes()[0]->entree().url()});
    QFile::remove(vue.lignes()[0]->entree().chemin);
    drag.reset(vue.lignes()[0]->dragData());
    EXPECT_TRUE(drag->urls().isEmpty());

    // "Clear List" empties the list; the empty state follows and the button goes.
    static_cast<QPushButton*>(vue.clearButton())->click();
    ASSERT_TRUE(pump([&] { return vue.emptyShown(); }));
    // The clear button depends on there being entries, the folder button on an open project, so
    // only the first one goes.
    EXPECT_EQ(vue.clearButton(), nullptr);
    EXPECT_NE(vue.folderButton(), nullptr);
}

TEST_F(BouncesViewTest, EveryFileGoneShowsTheEmptyStateAndStillOffersToClear) {
    stocker(3, QString());
    for (int i = 1; i <= 3; ++i)
        QFile::remove(path(QStringLiteral("Projects/Bounces/Mix %1.wav").arg(i)));
    auto b = charge(std::nullopt);
    BouncesVue vue(*b);
    // The empty state looks at the rows that can be shown, none here, while the clear button looks
    // at the stored list, which still has three entries.
    EXPECT_TRUE(vue.emptyShown());
    EXPECT_NE(vue.clearButton(), nullptr);
    EXPECT_EQ(vue.folderButton(), nullptr) << "no project open";
}

// The empty state's sentence shows whole in every language, on the window's dark background.
TEST_F(BouncesViewTest, TheEmptySentenceShowsWholeOnADarkWindow) {
    auto b = charge(std::nullopt);
    for (const char* lang : {"en", "fr", "es"}) {
        SCOPED_TRACE(lang);
        UiLanguage::choose(QString::fromLatin1(lang));
        // A new view is built after each language is chosen, so its texts are created in that
        // language.
        BouncesVue vue(*b);
        vue.resize(520, 480);
        vue.show();
        // The layout runs while events are processed; before that, the label's width and height
        // are not the ones the user sees.
        QCoreApplication::processEvents();
        ASSERT_TRUE(vue.emptyShown());
        QLabel* sentence = nullptr;
        for (QLabel* label : vue.findChildren<QLabel*>())
            if (label->text() == BounceTexts::noneInWindowText()) sentence = label;
        ASSERT_NE(sentence, nullptr);
        // A wrapped label needs more height as it gets narrower, so its height is held against
        // what its actual width requires; less would cut the sentence. The next check allows 2
        // pixels of slack.
        EXPECT_GE(sentence->height(), sentence->heightForWidth(sentence->width()));
        EXPECT_GE(sentence->height(), 2 * sentence->fontMetrics().lineSpacing() - 2) << "two lines or more";
        // Lightness goes from 0 to 255, so the two limits demand dark ground, light text and at
        // least 100 steps between them.
        EXPECT_LT(vue.palette().color(QPalette::Window).lightness(), 80);
        EXPECT_GT(vue.palette().color(QPalette::WindowText).lightness(), 180);
    }
}

// The window shows the installed list, and goes with it: a later list gets a window of its own.
TEST_F(BouncesViewTest, TheWindowGoesWithTheListItShows) {
    auto first = charge(std::nullopt);
    {
        ScopedBounces installed(*first);
        BouncesFenetre::montrer();
    }
    // A QPointer turns null when its widget is destroyed, which makes the deletion visible. The
    // window is still there although the list it shows is no longer the installed one.
    QPointer<QWidget> window = BouncesFenetre::fenetre();
    ASSERT_NE(window, nullptr);
    auto second = charge(std::nullopt);
    ScopedBounces installed(*second);
    // Showing the window for another list destroys the old window at once. The first list is still
    // alive at this point, so it is the change of list that ends the window.
    BouncesFenetre::montrer();
    EXPECT_EQ(window, nullptr) << "the window over the first list is gone";
    ASSERT_NE(BouncesFenetre::fenetre(), nullptr);
    QPointer<QWidget> shown = BouncesFenetre::fenetre();
    // Here the list itself is destroyed, and its window must go in the same call, since it would
    // otherwise refer to a list that no longer exists.
    second.reset();
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(BouncesFenetre::fenetre(), nullptr);
}

TEST_F(BouncesViewTest, DetailLinesNameProjectDateAndFolder) {
    // Relative to the clock's wall time, in the local time zone.
    const double now2001 = env.clock().wallTime() - kSecondsTo2001;
    const QDateTime today = BounceFichier{{}, {}, now2001}.dateTime();
    const QString time = QLocale().toString(today.toLocalTime().time(), QLocale::ShortFormat);
    EXPECT_EQ(BouncesVue::detail({QStringLiteral("/h/Song/Bounces/a.wav"), QStringLiteral("Song"), now2001}),
              QStringLiteral("Song · Today, ") + time + QStringLiteral(" · /h/Song/Bounces"));
    // 86400 s is one day, so the same time of day now reads as yesterday. The empty project leaves
    // out its separator as well, and the line starts with the date.
    EXPECT_EQ(BouncesVue::detail({QStringLiteral("/h/a.wav"), QString(), now2001 - 86400}),
              QStringLiteral("Yesterday, ") + time + QStringLiteral(" · /h"));
    UiLanguage::choose(QStringLiteral("fr"));
    EXPECT_TRUE(BouncesVue::heure(today).startsWith(QStringLiteral("Aujourd’hui, ")));
}

} // namespace
} // namespace vl::test

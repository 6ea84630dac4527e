/*
 * Drives the rename and optimisation windows through their own widgets, with keys and clicks, and
 * checks that model and view stay in step. Projects are handed to the models with appliquer() as
 * readings built in memory, so no package or running Logic is needed. A test acts on a widget,
 * lets pending events run, then looks at both the model's lines and the table or button text. One
 * further test calls the rule for highlighted weights directly.
 */
#include "projectwindows/OptimisationVue.h"
#include "projectwindows/RenommageVue.h"

#include "TestEnv.h"
#include "widgets/BoutonTarnly.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using ProjetLogic::Lecture;
using ProjetLogic::Piste;

Piste piste(qint64 numero, const char* nom, qint64 tranche, std::uint8_t type, int regions, const char* jeu) {
    Piste p;
    p.numero = numero;
    // Differs from the number, so a view that confused the two would not find its line.
    p.objet = numero * 10;
    p.nom = QString::fromUtf8(nom);
    p.trancheId = tranche;
    p.typeTranche = type;
    p.regions = regions;
    p.jeu = QString::fromUtf8(jeu);
    return p;
}

// Inst 1 (set "Horns", a region), Violins (set "Violins", a region), Pad (no region, set "Pad Set"),
// Vox (audio, no region).
Lecture lecture() {
    Lecture l;
    // The first three are instrument tracks and give the rename window its lines. "Pad" alone has
    // an instrument strip without a region, so it is the one row of the optimisation window.
    l.pistes = {piste(1, "Inst 1", 3, 0x43, 1, "Horns"), piste(2, "Violins", 4, 0x43, 1, "Violins"),
                piste(3, "Pad", 5, 0x43, 0, "Pad Set"), piste(4, "Vox", 6, 0x40, 0, "")};
    return l;
}

class ViewsTest : public EnvTest {
protected:
    // Lets updates queued by a key or a click reach the widgets before the checks that follow.
    static void traiter() { QCoreApplication::processEvents(); }
    // A key typed into a widget, as the user types it.
    static void taper(QWidget* w, int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }
    // Column 0 holds a container around the box, and findChild looks only at what lies below it.
    static QCheckBox* coche(QTableWidget* t, int row) {
        return t->cellWidget(row, 0)->findChild<QCheckBox*>();
    }
    // Column 4 must hold the name field itself: static_cast does not check the type.
    static QLineEdit* nom(QTableWidget* t, int row) { return static_cast<QLineEdit*>(t->cellWidget(row, 4)); }
    // The tool buttons are all the buttons of the window except the main one, which has its own
    // rule for being enabled.
    static QList<BoutonTarnly*> outils(QWidget& vue, BoutonTarnly* principal) {
        QList<BoutonTarnly*> l = vue.findChildren<BoutonTarnly*>();
        l.removeAll(principal);
        return l;
    }
};

TEST_F(ViewsTest, RenameWindowEmptyThenLoaded) {
    Renommage r;
    RenommageVue vue(r);
    EXPECT_TRUE(vue.findChildren<QLabel*>().size() > 0);
    EXPECT_TRUE(vue.banniere()->isHidden());
    EXPECT_FALSE(vue.renameButton()->isEnabled());
    // The tools must work with no project loaded, unlike the rename button.
    for (BoutonTarnly* b : outils(vue, vue.renameButton()))
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(vue.table()->rowCount(), 0);
    EXPECT_EQ(vue.menuFiltre()->count(), 5); // fast mode: no Kontakt filter
    bool tiret = false;
    for (QLabel* l : vue.findChildren<QLabel*>())
        tiret = tiret || l->text() == QStringLiteral("—");
    EXPECT_TRUE(tiret);

    // Set before the reading arrives, so that "Violins" is listed too although it has no proposal.
    r.setFiltre(Renommage::Filtre::toutes);
    r.appliquer(QStringLiteral("/p/Film.logicx"), lecture(), 0.4);
    EXPECT_FALSE(vue.banniere()->isHidden());
    EXPECT_TRUE(vue.renameButton()->isEnabled());
    ASSERT_EQ(vue.table()->rowCount(), 3);
    EXPECT_EQ(vue.renameButton()->text(), QStringLiteral("Rename 0 tracks"));

    // Typing a name ticks the line, the accent colour shows the change; typing the current name back
    // unticks it; clearing a name ticks it (the copy leaves it out).
    taper(nom(vue.table(), 0), Qt::Key_X, QStringLiteral("x"));
    traiter();
    EXPECT_TRUE(r.lignes()[0].coche);
    EXPECT_EQ(r.lignes()[0].nouveau, QStringLiteral("Inst 1x"));
    EXPECT_TRUE(coche(vue.table(), 0)->isChecked());
    EXPECT_EQ(vue.renameButton()->text(), QStringLiteral("Rename 1 track"));
    // Moves the cursor to the end without selecting, so Backspace removes just the "x" and the
    // name is "Inst 1" again.
    nom(vue.table(), 0)->end(false);
    taper(nom(vue.table(), 0), Qt::Key_Backspace);
    traiter();
    EXPECT_FALSE(r.lignes()[0].coche);
    nom(vue.table(), 1)->selectAll();
    taper(nom(vue.table(), 1), Qt::Key_Delete);
    traiter();
    EXPECT_TRUE(r.lignes()[1].coche);
    // Still one track: the first line is unticked by now and the second has taken its place in the
    // count.
    EXPECT_EQ(vue.renameButton()->text(), QStringLiteral("Rename 1 track"));

    // A tick box ticks the line and fills in its proposal.
    coche(vue.table(), 2)->click();
    traiter();
    EXPECT_EQ(r.lignes()[2].nouveau, QStringLiteral("Pad Set"));
    EXPECT_EQ(nom(vue.table(), 2)->text(), QStringLiteral("Pad Set"));

    r.ouvrirManuel();
    EXPECT_EQ(vue.menuFiltre()->count(), 6);
}

// At the windows' size, the filter's choice and the tools' labels are whole in every language.
TEST_F(ViewsTest, ToolbarsAreWholeInEveryLanguage) {
    // The window has to be shown and its events run first, since widths are only final once the
    // layout has been applied.
    auto whole = [](QWidget& vue, QComboBox* filtre) {
        vue.resize(1000, 720);
        vue.show();
        traiter();
        // Every entry is measured, not just the current one, because the box must have room for
        // whichever is chosen. The text needs 2 * 8 + 16 = 32 pixels beside it.
        for (int i = 0; i < filtre->count(); ++i) {
            SCOPED_TRACE(filtre->itemText(i).toStdString());
            EXPECT_GE(filtre->width(),
                      filtre->fontMetrics().horizontalAdvance(filtre->itemText(i)) + 2 * 8 + 16);
        }
        for (const BoutonTarnly* b : vue.findChildren<BoutonTarnly*>()) {
            // A hidden button takes no part in the layout, so its width says nothing.
            if (!b->isVisible()) continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    };
    for (const char* language : {"en", "fr", "es"}) {
        SCOPED_TRACE(language);
        // The language is set before the windows of this round are built, so their texts are made
        // in it.
        env.defaults().setValue(QStringLiteral("vlLang"), QString::fromLatin1(language));
        Renommage r;
        RenommageVue renommage(r);
        r.appliquer(QStringLiteral("/p/Film.logicx"), lecture(), 0.4);
        whole(renommage, renommage.menuFiltre());
        Optimisation o;
        OptimisationVue optimisation(o);
        whole(optimisation, optimisation.findChild<QComboBox*>());
    }
}

TEST_F(ViewsTest, RenameTickedFilterDropsAnUntickedLine) {
    Renommage r;
    RenommageVue vue(r);
    r.appliquer(QStringLiteral("/p/Film.logicx"), lecture(), 0.4);
    r.cocher(1, true);
    r.cocher(3, true);
    r.setFiltre(Renommage::Filtre::cochees);
    ASSERT_EQ(vue.table()->rowCount(), 2);
    // Row 0 is "Inst 1". Unticking it takes it out of the filter, so the table must drop the row
    // and move "Pad" up to row 0.
    coche(vue.table(), 0)->click();
    traiter();
    EXPECT_EQ(vue.table()->rowCount(), 1);
    EXPECT_EQ(vue.table()->item(0, 2)->text(), QStringLiteral("Pad"));
}

TEST_F(ViewsTest, OptimisationWindowEmptyThenLoaded) {
    Optimisation o;
    OptimisationVue vue(o);
    EXPECT_TRUE(vue.boitePoids()->isHidden());
    EXPECT_FALSE(vue.optimiseButton()->isEnabled());
    EXPECT_EQ(vue.table()->rowCount(), 0);

    // The first two weights lie on either side of the highlighting limit, and the first also shows
    // that sizes are rounded to whole megabytes.
    std::vector<Optimisation::Poids> poids{{QStringLiteral("Undo history"), 50'000'001, {}, true},
                                           {QStringLiteral("Project file backups"), 50'000'000, {}, true},
                                           {QStringLiteral("Whole project"), 900'000'000, {}, false}};
    o.appliquer(QStringLiteral("/p/Film.logicx"), lecture(), poids);
    EXPECT_FALSE(vue.boitePoids()->isHidden());
    ASSERT_EQ(vue.weightSizes().size(), 3);
    EXPECT_EQ(vue.weightSizes()[0]->text(), QStringLiteral("50 MB"));
    EXPECT_EQ(vue.table()->rowCount(), 1); // instrument strips first
    EXPECT_EQ(vue.optimiseButton()->text(), QStringLiteral("Optimise (1 track)"));
    EXPECT_TRUE(vue.optimiseButton()->isEnabled());
    // The row starts ticked, as the button's count of one shows, so this click unticks it. The
    // button then drops the count instead of showing zero.
    coche(vue.table(), 0)->click();
    traiter();
    EXPECT_EQ(o.cochees(), 0);
    EXPECT_EQ(vue.optimiseButton()->text(), QStringLiteral("Optimise"));
}

TEST(OptimisationRules, HighlightedWeights) {
    struct Cas {
        const char* pourquoi;
        qint64 octets;
        bool nettoyable;
        bool attendu;
    };
    // A weight stands out only above 50,000,000 bytes and only if it can be removed: the limit
    // itself does not, one byte more does. The last size does not fit in 32 bits, so it also needs
    // the full qint64.
    const Cas cas[] = {
        {"50,000,000 bytes exactly", 50'000'000, true, false},
        {"one byte more", 50'000'001, true, true},
        {"not removable, whatever its size", 9'000'000'000, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        EXPECT_EQ(Optimisation::enEvidence({QStringLiteral("x"), c.octets, {}, c.nettoyable}), c.attendu);
    }
}

} // namespace
} // namespace vl::test

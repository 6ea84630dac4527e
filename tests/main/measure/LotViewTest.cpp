/*
 * Builds the batch window from a given list of rows and checks that its two action buttons and its
 * hint follow from that list. Each test puts the rows into a MesureLot through showState, builds a
 * MesureLotVue on it, then reads the widgets back: the button's fill as a pixel, the hint and the
 * second button by their text. The lot is filled before the view exists, so the view must take its
 * state from the lot when it is built.
 */
#include "TestEnv.h"

#include "measure/MesureLot.h"
#include "measure/MesureLotVue.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

class LotViewTest : public EnvTest {};

// The colour the window paints inside a button, left of its label.
QColor buttonFill(QWidget& vue, const QPushButton& b) {
    QImage image(vue.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; black gives any the window leaves unpainted a known
    // colour.
    image.fill(Qt::black);
    vue.render(&image);
    return image.pixelColor(b.mapTo(&vue, QPoint(4, b.height() / 2)));
}

// The view is not put on screen here, so the label is asked with isVisibleTo, which leaves out
// whether the window itself is shown. A missing label counts as not shown.
bool hintShown(const QWidget& vue) {
    const QString hint = vl::tr("No tracks read yet: click Read the tracks again.");
    for (const QLabel* l : vue.findChildren<QLabel*>())
        if (l->text() == hint) return l->isVisibleTo(&vue);
    return false;
}

TEST_F(LotViewTest, MeasureAndCreateAreFadedAndDisabledWhileNothingIsTicked) {
    MesureLot::Piste ligne;
    ligne.id = 0;
    ligne.nom = QStringLiteral("Violons 1");
    ligne.nArt = 4;
    ligne.etat = EtatArticulations::inconnu();
    MesureLot::Piste cochee = ligne;
    cochee.coche = true;
    const struct {
        const char* name;
        QList<MesureLot::Piste> pistes;
        bool enabled;
        bool hint;
    } cases[] = {
        {"nothing read: the list says how to fill it", {}, false, true},
        {"a row, none ticked", {ligne}, false, false},
        {"a ticked row", {cochee}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MesureLot lot;
        lot.showState(c.pistes, {}, false, 0, {});
        MesureLotVue vue(lot);
        vue.resize(760, 640);
        QPushButton* mesurer = vue.measureButton();
        EXPECT_EQ(mesurer->isEnabled(), c.enabled);
        const QList<QPushButton*> boutons = vue.findChildren<QPushButton*>();
        // The flag doubles as the count in the label: false looks for the text for 0 patches, true
        // for 1, the single ticked row.
        const auto creer = std::find_if(boutons.begin(), boutons.end(), [&](QPushButton* b) {
            return b->text() == vl::trCount("Create %ld patches", qint64(c.enabled), qint64(c.enabled));
        });
        ASSERT_NE(creer, boutons.end());
        EXPECT_EQ((*creer)->isEnabled(), c.enabled);
        // A disabled button is not drawn in the full accent blue of an active one.
        const QColor fond = buttonFill(vue, *mesurer);
        EXPECT_EQ(fond == Color::tbrBlue(), c.enabled) << fond.name().toStdString();
        EXPECT_EQ(hintShown(vue), c.hint);
    }
}

TEST_F(LotViewTest, NoHintWhileAJobReadsTheTracks) {
    MesureLot lot;
    lot.showState({}, QStringLiteral("Reading…"), true, 0.1, {});
    MesureLotVue vue(lot);
    EXPECT_FALSE(hintShown(vue));
}

} // namespace
} // namespace vl::test

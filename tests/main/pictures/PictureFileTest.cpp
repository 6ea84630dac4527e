/*
 * Checks that word-wrapped labels in a form keep enough height when their text grows after a first
 * layout. The window is fitted and rendered once with short values, then the texts are lengthened
 * and it is fitted and rendered again. The labels are measured after that second pass.
 */
#include "TestEnv.h"

#include "pictures/PictureFile.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

class PictureFileTest : public EnvTest {};

// A window laid out like the simulation's: rows of wrapped values in boxes on the left, buttons on
// the right. A value gains a third line after the first layout, as the picture run's events do.
TEST_F(PictureFileTest, AWrappedValueGainingALineKeepsItsWholeHeight) {
    QWidget window;
    auto* columns = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);
    auto* box = new QGroupBox(QStringLiteral("Simulated Logic Pro"));
    auto* form = new QFormLayout(box);
    QList<QLabel*> values;
    for (const char* row : {"Project", "Other events", "Rack", "Last MIDI received"}) {
        auto* value = new QLabel(QStringLiteral("—"));
        // Wrapping makes a label's height depend on its width, which is what the final check
        // relies on.
        value->setWordWrap(true);
        form->addRow(QString::fromLatin1(row) + QLatin1Char(':'), value);
        values.append(value);
    }
    box->setMinimumWidth(560);
    left->addWidget(box);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    for (int i = 0; i < 6; ++i)
        right->addWidget(new QPushButton(QStringLiteral("Minimise / restore Logic")));
    right->addStretch(1);
    window.resize(1140, 620);
    values[1]->setText(QStringLiteral("stopped recording\nregion delay -77"));
    fitWrappedRows(window);
    window.grab();
    // Delivers the events still pending from the first rendering, so the longer texts meet a
    // window already laid out.
    QCoreApplication::processEvents();

    values[1]->setText(QStringLiteral("stopped recording\nregion delay -77\nrenamed region Violons I"));
    // This value has no line breaks of its own; it grows by wrapping alone, unlike the two around
    // it.
    values[2]->setText(QStringLiteral("Violons I: Channel EQ, Compressor, Tape Delay Pro, Look Ahead Limiter "
                                      "(off), Space Designer, Stereo Spread, Adaptive Limiter"));
    values[3]->setText(
        QStringLiteral("80 19 00 from Keyboard\n90 3C 5A from Keyboard\n80 3C 00 from Keyboard"));
    fitWrappedRows(window);
    window.grab();
    for (const QLabel* value : values) {
        SCOPED_TRACE(value->text().toStdString());
        // heightForWidth gives the height the text needs at the width the label received; anything
        // less would cut off a line.
        EXPECT_GE(value->height(), value->heightForWidth(value->width()));
    }
}

} // namespace
} // namespace vl::test

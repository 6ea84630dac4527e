// The window of a hosted unit: what it shows of the unit, and that it follows it.
#include "audio/InstrumentWindow.h"
#include "audio/BuiltinSynth.h"
#include "audio/SimulatedInstrument.h"

#include <QFormLayout>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace vl {
namespace {

// A unit with no window of its own.
class Plain final : public AudioUnit {
public:
    // The description only has to be distinct from those of the units that do have a window.
    Plain()
        : AudioUnit(ComponentDescription{fourCharCode("aumu"), fourCharCode("Plai"), fourCharCode("Test")}) {}
    QString audioUnitName() const override { return QStringLiteral("Plain"); }

protected:
    // Leaves the buffers untouched, since no test renders this unit.
    void process(std::int64_t, int, float* const*, int) override {}
};

// The texts of the window's labels, in layout order.
QStringList texts(const InstrumentWindow& window) {
    QStringList all;
    // Only direct children are searched, so labels nested inside other child widgets of the window
    // are left out.
    for (const QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        all << label->text();
    return all;
}

// The "name: value" rows of the window.
QStringList rows(const InstrumentWindow& window) {
    QStringList found;
    const auto* form = window.findChild<QFormLayout*>();
    // A window without a form gives an empty list. Both cells of a row must hold a QLabel, because
    // the casts are not checked.
    for (int i = 0; form && i < form->rowCount(); ++i)
        found << static_cast<QLabel*>(form->itemAt(i, QFormLayout::LabelRole)->widget())->text() + u' ' +
                     static_cast<QLabel*>(form->itemAt(i, QFormLayout::FieldRole)->widget())->text();
    return found;
}

// Builds a node around an instrument with two keyswitched articulations, 24 with 30 ms and 25 with
// 80 ms. The unit is configured and given its render resources (48 kHz, blocks of up to 512
// frames) before the node takes ownership of it.
std::shared_ptr<AudioUnitNode> simulated() {
    auto unit = std::make_unique<SimulatedInstrument>();
    PlistValue::Dictionary state;
    state[QStringLiteral("name")] = QStringLiteral("Cordes");
    PlistValue::Array articulations;
    articulations.push_back(
        PlistValue::Dictionary{{QStringLiteral("keyswitch"), 24}, {QStringLiteral("delay"), 30}});
    articulations.push_back(
        PlistValue::Dictionary{{QStringLiteral("keyswitch"), 25}, {QStringLiteral("delay"), 80}});
    state[QStringLiteral("articulations")] = articulations;
    unit->setFullState(state);
    unit->allocateRenderResources(48000, 512);
    return std::make_shared<AudioUnitNode>(std::move(unit));
}

TEST(InstrumentWindow, ShowsTheUnitsNameAndParametersAndFollowsThem) {
    const auto node = simulated();
    const auto window = InstrumentWindow::open(node, QStringLiteral("VelmorMesure — Cordes"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VelmorMesure — Cordes"));
    EXPECT_TRUE(InstrumentWindow::anyOpen());
    const QStringList shown = texts(*window);
    EXPECT_TRUE(shown.contains(QStringLiteral("Instrument simulé")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Velmor")));
    // The active articulation is shown counted from 1, so index 0 reads as 1. The state gave no
    // range and no controller has been sent, so 21 to 108, CC1 at 64 and CC11 at 127 are the
    // instrument's starting values.
    EXPECT_EQ(rows(*window), (QStringList{QStringLiteral("Son: Cordes"), QStringLiteral("Articulations: 2"),
                                          QStringLiteral("Articulation active: 1 (touche 24, 30 ms)"),
                                          QStringLiteral("Tessiture: 21 à 108"), QStringLiteral("CC1: 64"),
                                          QStringLiteral("CC11: 127"), QStringLiteral("Voix: 0")}));

    // A keyswitch and a held note, rendered: the window reads them on its next refresh.
    AudioUnit& unit = node->auAudioUnit();
    const auto schedule = unit.scheduleMidiEventBlock();
    // Key 25 selects the second articulation, CC1 goes to 110, and key 60 is an ordinary note that
    // is never released here.
    const std::uint8_t keyswitch[3] = {0x90, 25, 100}, cc1[3] = {0xB0, 1, 110}, note[3] = {0x90, 60, 100};
    schedule(0, 0, keyswitch);
    schedule(0, 0, cc1);
    schedule(10, 0, note);
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};
    // One block of 512 frames covers the three events, at samples 0, 0 and 10. The window would
    // show the old values without this render, as scheduling alone only queues them.
    unit.render(0, 512, channels, 2);
    window->refresh();
    const QStringList after = rows(*window);
    ASSERT_EQ(after.size(), 7);
    EXPECT_EQ(after[2], QStringLiteral("Articulation active: 2 (touche 25, 80 ms)"));
    EXPECT_EQ(after[4], QStringLiteral("CC1: 110"));
    // The 80 ms delay is 3840 samples, far beyond the block, so the voice is counted while it is
    // still waiting to sound.
    EXPECT_NE(after[6], QStringLiteral("Voix: 0"));

    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST(InstrumentWindow, TheBuiltInSynthHasOneAndAPlainUnitNone) {
    const auto synth = std::make_shared<AudioUnitNode>(std::make_unique<BuiltinSynth>());
    const auto window = InstrumentWindow::open(synth, QStringLiteral("Synthé"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(texts(*window).contains(QStringLiteral("Synthé intégré")));
    EXPECT_EQ(rows(*window), (QStringList{QStringLiteral("Voix: 0"), QStringLiteral("Canaux: 1 à 16")}));

    // Both a unit that offers no window and a null node give a null result, so callers have to
    // test what open returns.
    EXPECT_FALSE(InstrumentWindow::open(std::make_shared<AudioUnitNode>(std::make_unique<Plain>()),
                                        QStringLiteral("Plain")));
    EXPECT_FALSE(InstrumentWindow::open(nullptr, QStringLiteral("none")));
}

} // namespace
} // namespace vl

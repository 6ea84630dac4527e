/*
 * Exercises the walk that flattens a tree of accessibility elements into a list of nodes, each
 * with its depth, texts, frame and the context of its ancestors. A test describes a small subtree,
 * the fixture places it in a simulated Logic and hands back the root element, and the walk reads
 * it under limits on nodes, depth and time. The simulation counts requests and can be made slow or
 * unresponsive, so the tests check what a walk costs as well as what it returns. Counters are
 * reset after building, because only the walk's own requests are of interest.
 */
#include "DriverFixture.h"
#include "ax/Attributes.h"
#include "logic/PluginOpener.h"

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::View;

// A subtree of the simulated Logic's main window, described by the test.
class WalkTest : public test::DriverTest {
protected:
    // Builds the subtree with `grow` under a group described `description` and returns the root's
    // element.
    ax::Element build(const std::function<void(View&)>& grow,
                      const QString& description = QStringLiteral("Root"), const QString& title = {}) {
        // A second call replaces the simulation, so elements and views from an earlier build must
        // not be used after it.
        m_logic = LogicBuilder()
                      .with([&](sim::LogicModel& m) {
                          View& root = m.mainWindow()->add(ax::role::kGroup, title, description);
                          root.frame = QRectF(10, 20, 30, 40);
                          grow(root);
                          // Kept so that tests can reach the children as views, for instance to
                          // compare an element or to make one of them fail.
                          m_root = &root;
                          m.touch();
                      })
                      .build();
        return element(*m_logic, m_root);
    }
    // `width` children per level down to `depth` levels, titled "<level>.<index>".
    static std::function<void(View&)> levels(int width, int depth) {
        // Width and depth are captured by copy because this function outlives the call that
        // returns it. The inner one can capture by reference: it calls itself through its own name
        // and is gone before the outer one returns.
        return [=](View& root) {
            std::function<void(View&, int)> grow = [&](View& v, int level) {
                if (level > depth) return;
                for (int i = 0; i < width; ++i)
                    grow(v.add(ax::role::kGroup, QStringLiteral("%1.%2").arg(level).arg(i)), level + 1);
            };
            grow(root, 1);
        };
    }
    static QStringList titles(const QList<PluginOpener::Node>& nodes) {
        QStringList out;
        for (const auto& n : nodes)
            out.append(n.title);
        return out;
    }

    std::unique_ptr<sim::SimulatedLogic> m_logic;
    View* m_root = nullptr;
};

TEST_F(WalkTest, NodeAndDepthLimits) {
    const ax::Element root = build(levels(3, 3)); // 1 + 3 + 9 + 27 nodes
    struct Row {
        const char* why;
        int maxNodes;
        int maxDepth;
        double budget;
        int nodes;
    };
    // The root has depth 0, so with three children per node depth 1 gives 1 + 3 = 4 nodes and
    // depth 2 gives 1 + 3 + 9 = 13. The negative budget sets a deadline already past, which shows
    // that the time is tested before the first node is read.
    const Row rows[] = {
        {"no node", 0, 30, 1.5, 0},
        {"the root alone", 1, 30, 1.5, 1},
        {"a node limit", 10, 30, 1.5, 10},
        {"everything", 1000, 30, 1.5, 40},
        {"depth 0: the root", 1000, 0, 1.5, 1},
        {"depth 1: the root and its children", 1000, 1, 1.5, 4},
        {"depth 2", 1000, 2, 1.5, 13},
        {"a budget already spent", 1000, 30, -0.1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto nodes = PluginOpener::walk(root, row.maxNodes, row.maxDepth, {}, row.budget);
        EXPECT_EQ(nodes.size(), row.nodes);
        for (const auto& n : nodes)
            EXPECT_LE(n.depth, row.maxDepth);
    }
    // Depth-first, pre-order, children in order.
    const auto nodes = PluginOpener::walk(root, 6);
    // The branch under "2.0" is finished before "2.1" is reached, and the limit of six cuts the
    // walk there.
    EXPECT_EQ(titles(nodes), (QStringList{"", "1.0", "2.0", "3.0", "3.1", "3.2"}));
    EXPECT_EQ(nodes[3].depth, 3);
}

TEST_F(WalkTest, NodeFields) {
    const ax::Element root = build([](View& r) {
        View& a = r.add(ax::role::kSlider, QStringLiteral("Vol"), QStringLiteral("Volume"));
        a.frame = QRectF(1.5, 2, 3, 4);
        a.value = 0.5;
        View& b = r.add(ax::role::kCheckBox);
        b.value = true;
        View& c = r.add(ax::role::kStaticText);
        // Longer than the 40 characters that a node's value keeps.
        c.value = QString(50, u'x');
        View& d = r.add(ax::role::kStaticText);
        // This character takes two UTF-16 units, so the text holds 90 units. A cut at 40 units
        // would leave only 20 characters.
        d.value = QStringLiteral("🎻").repeated(45);
        View& e = r.add(ax::role::kButton);
        e.value = 1.0;
    });
    m_logic->accessibility().resetCounts();
    const auto nodes = PluginOpener::walk(root, 100);
    // Fatal, because the checks below index the list up to 5.
    ASSERT_EQ(nodes.size(), 6);
    // One request a node.
    EXPECT_EQ(m_logic->accessibility().requests(), 6);
    EXPECT_EQ(nodes[0].role, ax::role::kGroup);
    EXPECT_EQ(nodes[0].desc, QStringLiteral("Root"));
    EXPECT_EQ(nodes[0].frame, QRectF(10, 20, 30, 40));
    // An element without a value gives an empty text, not a missing node.
    EXPECT_EQ(nodes[0].value, QString());
    EXPECT_EQ(nodes[1].title, QStringLiteral("Vol"));
    EXPECT_EQ(nodes[1].frame, QRectF(1.5, 2, 3, 4));
    EXPECT_EQ(nodes[1].value, QStringLiteral("0.5"));
    // The node keeps the element it was read from, so a caller can go on to use it after the walk.
    EXPECT_EQ(nodes[1].el, element(*m_logic, m_root->children()[0].get()));
    EXPECT_EQ(nodes[2].value, QStringLiteral("1")); // a Boolean true
    EXPECT_EQ(nodes[3].value, QString(40, u'x'));
    EXPECT_EQ(nodes[4].value, QStringLiteral("🎻").repeated(40)); // characters, not UTF-16 units
    EXPECT_EQ(nodes[5].value, QStringLiteral("1"));
    EXPECT_EQ(PluginOpener::valueText(nodes[5].el), QStringLiteral("1"));
}

// A reader that needs no frame gets none and costs Logic no position or size; the last level
// asks for no children.
TEST_F(WalkTest, WhatIsReadFollowsTheReaderAndTheDepth) {
    const ax::Element root = build(levels(2, 2)); // 1 + 2 + 4
    m_logic->accessibility().resetCounts();
    const auto nodes = PluginOpener::walk(root, 100, 30, {}, 1.5, PluginOpener::Reads::value);
    ASSERT_EQ(nodes.size(), 7);
    EXPECT_EQ(nodes[0].frame, QRectF());
    // Leaving out the frame does not leave out the texts: title, description and value are still
    // read.
    EXPECT_EQ(nodes[0].desc, QStringLiteral("Root"));
    EXPECT_EQ(m_logic->accessibility().requests(ax::attr::kPosition), 0);
    EXPECT_EQ(m_logic->accessibility().requests(ax::attr::kSize), 0);
    EXPECT_EQ(m_logic->accessibility().requests(ax::attr::kValue), 7);

    const ax::Element other = build([](View& r) {
        View& a = r.add(ax::role::kSlider, QStringLiteral("a"));
        a.frame = QRectF(1, 2, 3, 4);
        a.value = 0.5;
        a.add(ax::role::kButton, QStringLiteral("below"));
    });
    m_logic->accessibility().resetCounts();
    const auto shallow = PluginOpener::walk(other, 100, 1);
    EXPECT_EQ(titles(shallow), (QStringList{"", "a"}));
    ASSERT_EQ(shallow.size(), 2);
    EXPECT_EQ(shallow[0].frame, QRectF(10, 20, 30, 40));
    EXPECT_EQ(shallow[1].frame, QRectF(1, 2, 3, 4));
    EXPECT_EQ(shallow[1].value, QStringLiteral("0.5"));
    // Only the root is asked for its children. The slider sits at the depth limit, so "below" is
    // never discovered.
    EXPECT_EQ(m_logic->accessibility().requests(ax::attr::kChildren), 1);
    EXPECT_EQ(m_logic->accessibility().requests(), 2);
}

TEST_F(WalkTest, ContextOfEachNode) {
    const ax::Element root = build(
        [](View& r) {
            View& strip = r.add(ax::role::kGroup, QStringLiteral("Piano"), QStringLiteral("Tranche"));
            strip.add(ax::role::kButton, QStringLiteral("É"), QStringLiteral("Ouvrir"));
        },
        QStringLiteral("Inspecteur"));
    const auto nodes = PluginOpener::walk(root, 100);
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0].context, QString());
    // An ancestor adds " | ", its description, a space and its title, in lower case. The root has
    // no title, hence the trailing space here and the double space in the next context. A node's
    // own texts are not part of its context.
    EXPECT_EQ(nodes[1].context, QStringLiteral(" | inspecteur "));
    EXPECT_EQ(nodes[2].context, QStringLiteral(" | inspecteur  | tranche piano"));
}

TEST_F(WalkTest, LongContextKeepsItsLastFourHundredCharacters) {
    // Plain ASCII, and accented capitals whose lower case is one unit each.
    for (const char16_t first : {u'A', u'\u00C0'}) {
        SCOPED_TRACE(int(first));
        const ax::Element root = build([&](View& r) {
            // Moves down to each new child, so the groups form a single chain eight levels deep.
            View* at = &r;
            for (int i = 0; i < 8; ++i)
                at = &at->add(ax::role::kGroup, QStringLiteral("Level%1").arg(i),
                              QString(60, QChar(char16_t(first + i))));
        });
        const auto nodes = PluginOpener::walk(root, 100);
        ASSERT_EQ(nodes.size(), 9);
        // The untrimmed context of the deepest node: 8 characters for the root, then seven
        // ancestors of 3 + 60 + 7 = 70 each, 498 in all. Keeping the last 400 drops the first 98,
        // so the text begins 20 characters into the entry of the second level.
        const QString full = [&] {
            QString c = QStringLiteral(" | root ");
            for (int i = 0; i < 7; ++i)
                c += QStringLiteral(" | ") + QString(60, QChar(char16_t(first + i))).toLower() +
                     QStringLiteral(" level%1").arg(i);
            return c;
        }();
        ASSERT_GT(full.size(), 400);
        EXPECT_EQ(nodes[8].context, full.right(400));
    }
}

TEST_F(WalkTest, SkipWordsStopTheDescentBelowADescription) {
    const ax::Element root = build(
        [](View& r) {
            View& library = r.add(ax::role::kGroup, {}, QStringLiteral("Bibliothèque"));
            library.add(ax::role::kButton, QStringLiteral("hidden"));
            View& titled = r.add(ax::role::kGroup, QStringLiteral("Table de mixage"));
            titled.add(ax::role::kButton, QStringLiteral("seen"));
        },
        QStringLiteral("Table de MIXAGE"));
    // The words have no accents and no capitals, yet they match "Bibliothèque" and "Table de
    // MIXAGE": the comparison ignores both.
    const QStringList skip{QStringLiteral("bibliotheque"), QStringLiteral("table de mixage")};
    const auto nodes = PluginOpener::walk(root, 100, 30, skip);
    // The root is expanded although its description holds a skip word; a word in a title does
    // nothing; the Library is listed but not entered.
    EXPECT_EQ(titles(nodes), (QStringList{"", "", "Table de mixage", "seen"}));
    EXPECT_EQ(nodes[1].desc, QStringLiteral("Bibliothèque"));
    // Without skip words the button inside the Library is listed too.
    EXPECT_EQ(PluginOpener::walk(root, 100).size(), 5);
}

TEST_F(WalkTest, TimeBudgetIsTestedEveryTwentyNodes) {
    const ax::Element root = build(levels(10, 2)); // 111 nodes
    // One request a node, at 70 ms.
    m_logic->faults().setLatency(0.07);
    const double start = env.clock().now();
    // Fifteen nodes take 1.05 s, past the budget of 1 s. The walk can thus overrun its budget by
    // up to the reading time of a batch of 20 nodes, here ending at 1.4 s.
    const auto nodes = PluginOpener::walk(root, 1000, 30, {}, 1.0);
    // Past the deadline after 15 nodes; the next test comes before the 21st.
    EXPECT_EQ(nodes.size(), 20);
    EXPECT_NEAR(env.clock().now() - start, 20 * 0.07, 1e-6);
    // All 111 nodes need 7.77 s, well within this budget.
    EXPECT_EQ(PluginOpener::walk(root, 1000, 30, {}, 100).size(), 111);
}

TEST_F(WalkTest, CannotCompleteEmptiesTheRestWithoutAskingLogic) {
    const ax::Element root = build(levels(3, 2)); // 1 + 3 + 9
    // The second child, "1.1". It has children of its own, which the walk never learns of.
    m_logic->faults().cannotCompleteOn(m_root->children()[1]->id());
    m_logic->accessibility().resetCounts();
    const auto nodes = PluginOpener::walk(root, 100);
    // The root, the first child and its three children are read in full; the second child's first
    // read is refused: it and the third child are listed empty, and nothing more is asked.
    ASSERT_EQ(nodes.size(), 7);
    EXPECT_EQ(titles(nodes), (QStringList{"", "1.0", "2.0", "2.1", "2.2", "", ""}));
    for (int i = 5; i < 7; ++i) {
        EXPECT_TRUE(nodes[i].role.isEmpty());
        EXPECT_EQ(nodes[i].frame, QRectF());
        EXPECT_EQ(nodes[i].depth, 1);
    }
    // Five full reads and the refused one; the third child costs no request.
    EXPECT_EQ(m_logic->accessibility().requests(), 5 + 1);
    // The refusal also leaves a busy time that lasts beyond the present moment.
    EXPECT_GT(LogicAX::busyUntil(), env.clock().now());
}

TEST_F(WalkTest, FrameOfAnUnreadableElementIsZero) {
    const ax::Element root = build([](View&) {});
    m_logic->faults().fail(ax::attr::kSize, ax::Error::attributeUnsupported);
    // Position and size fail separately: the position that could be read is kept and the size
    // falls to zero.
    EXPECT_EQ(PluginOpener::frame(root), QRectF(10, 20, 0, 0));
    EXPECT_EQ(PluginOpener::frame(ax::Element()), QRectF());
}

} // namespace
} // namespace vl

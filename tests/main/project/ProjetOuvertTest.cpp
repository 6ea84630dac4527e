/*
 * Checks how the path of the open project is found from the documents that Logic's windows report
 * through accessibility attributes. A simulated Logic is built with chosen windows, documents and
 * faults, and projetOuvert is asked for the package, which is compared as text with the expected
 * path. The window cases establish the order of the search, the Save As case follows one running
 * instance through changes, and the last test gives document texts straight to paquetDuDocument.
 */
#include "project/LogicWindowSourceAX.h"

#include "LogicTest.h"
#include "ax/Attributes.h"
#include "ax/Element.h"
#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace vl::test {
namespace {

using sim::LogicBuilder;
using sim::LogicModel;
using sim::SimulatedLogic;

// A package path as text for the failure messages; "(nothing)" for none.
std::string texte(const std::optional<QString>& chemin) {
    return chemin ? chemin->toStdString() : std::string("(nothing)");
}

// Asks the simulated Logic, in a workspace of its own, which project it has open.
class ProjetOuvertTest : public LogicTest {
protected:
    QString paquet(const QString& nom) const { return QDir(env.root()).filePath(nom); }
    // The raw "AXDocument" of every window, in Logic's window order (empty text when none).
    static QStringList documents(const SimulatedLogic& logic) {
        QStringList list;
        ax::Value windows;
        if (ax::Element::application(logic.pid()).copyAttributeValue(ax::attr::kWindows, windows) !=
            ax::Error::success)
            return list;
        for (const ax::Element& fenetre : windows.toElements().value_or(QList<ax::Element>())) {
            ax::Value document;
            // The result code is ignored on purpose of the list: a window without a document still
            // adds an entry, so positions and the number of windows stay visible to the caller.
            fenetre.copyAttributeValue(ax::attr::kDocument, document);
            list << document.toString().value_or(QString());
        }
        return list;
    }

    // As fixture members these exist before the test body starts and outlive its local variables,
    // so each simulated Logic built in a test is gone before they are.
    ScopedWorkspace m_workspace;
    ScopedInput m_input;
};

// Checks both directions: the simulated window must report the escaped URL, and the lookup must
// turn it back into the plain path.
TEST_F(ProjetOuvertTest, TheMainWindowDocumentIsTheProject) {
    struct Cas {
        const char* pourquoi;
        QString nom;      // the open package's folder name in the test's home
        QString document; // the main window's "AXDocument" as Logic writes it (after the home)
    };
    const Cas cas[] = {
        {"plain name", "Song.logicx", "/Song.logicx/"},
        {"spaces, # and % escaped", "My Song #2 100%.logicx", "/My%20Song%20%232%20100%25.logicx/"},
        {"non-ASCII escaped as UTF-8", QStringLiteral("曲 é.logicx"), "/%E6%9B%B2%20%C3%A9.logicx/"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        auto logic = LogicBuilder().projectPath(paquet(c.nom)).build();
        // Only the home folder is encoded by QUrl; the package part is a literal from the table.
        // An error in the escaping therefore cannot hide by occurring on both sides.
        const QString attendu = QUrl::fromLocalFile(env.root()).toString(QUrl::FullyEncoded) + c.document;
        // Joining the list makes this check the number of windows too: a second window would add a
        // "|" to the text.
        EXPECT_EQ(documents(*logic).join(u'|').toStdString(), attendu.toStdString()); // one window
        EXPECT_EQ(texte(ProjetLogic::projetOuvert()), texte(paquet(c.nom)));
    }
}

// Windows are examined from front to back and the first document inside a package decides. Windows
// with no usable document are passed over, but a failure to read the window list or the main
// window's document gives no project at all.
TEST_F(ProjetOuvertTest, WindowRules) {
    // A file URL in the test's home, as Logic writes it.
    auto url = [this](const QString& nom) {
        return QUrl::fromLocalFile(paquet(nom)).toString(QUrl::FullyEncoded);
    };
    // The open project, shown by the main window.
    auto projet = [this](const QString& nom) {
        // The path is worked out now and kept by value in the returned function, which runs later,
        // when the builder applies it.
        return [p = paquet(nom)](LogicModel& m) { m.setProjectPath(p); };
    };
    // Another window, in front, showing `value` as its document.
    auto fenetre = [](const QString& kind, const ax::Value& value) {
        // The value is an attribute value and not a string, so cases can also supply a number or
        // an empty text as the document.
        return [kind, value](LogicModel& m) { m.openWindow(kind).extra.insert(ax::attr::kDocument, value); };
    };
    struct Cas {
        const char* pourquoi;
        // A null function differs from an empty one: the empty one builds a running Logic without
        // a project.
        std::function<void(LogicBuilder&)> logic; // null: Logic does not run
        std::optional<QString> attendu;           // the package's name in the test's home
    };
    const Cas cas[] = {
        {"the open project", [&](LogicBuilder& b) { b.with(projet("Song.logicx")); }, "Song.logicx"},
        {"Logic does not run", nullptr, std::nullopt},
        {"Logic runs without a project", [](LogicBuilder&) {}, std::nullopt},
        {"a named but unsaved project has no document", [](LogicBuilder& b) { b.project("Sketch"); },
         std::nullopt},
        {"only a mixer window is left",
         [&](LogicBuilder& b) {
             // The mixer is opened before the main window closes. Although the project was set,
             // the remaining window reports no document, so nothing is found.
             b.with(projet("Song.logicx")).window("mixer").with([](LogicModel& m) {
                 m.closeWindow(m.mainWindow());
             });
         },
         std::nullopt},
        {"windows without a document in front are skipped",
         [&](LogicBuilder& b) { b.with(projet("Song.logicx")).window("mixer").window("pianoRoll"); },
         "Song.logicx"},
        {"a modal dialog in front",
         [&](LogicBuilder& b) {
             b.with(projet("Song.logicx")).with([](LogicModel& m) { m.press(*m.item("file.saveAs")); });
         },
         "Song.logicx"},
        {"the first window in a package wins",
         [&](LogicBuilder& b) {
             // The front window's package differs from the main window's, so the result shows
             // which of the two was preferred.
             b.with(projet("Song.logicx")).with(fenetre("mixer", url("Other.logicx") + "/"));
         },
         "Other.logicx"},
        {"a file inside a package names the package",
         [&](LogicBuilder& b) { b.with(fenetre("mixer", url("Other.logicx/Alternatives/000/ProjectData"))); },
         "Other.logicx"},
        {"a plain path names the package too",
         [&](LogicBuilder& b) { b.with(fenetre("mixer", paquet("Other.logicx"))); }, "Other.logicx"},
        {"a document outside any package is skipped",
         [&](LogicBuilder& b) { b.with(projet("Song.logicx")).with(fenetre("mixer", url("Notes.txt"))); },
         "Song.logicx"},
        {"a remote document is skipped",
         [&](LogicBuilder& b) {
             b.with(projet("Song.logicx")).with(fenetre("mixer", "https://example.com/Other.logicx/"));
         },
         "Song.logicx"},
        {"a document that is not a text is skipped",
         [&](LogicBuilder& b) { b.with(projet("Song.logicx")).with(fenetre("mixer", 3.0)); }, "Song.logicx"},
        {"an empty document is skipped",
         [&](LogicBuilder& b) { b.with(projet("Song.logicx")).with(fenetre("mixer", "")); }, "Song.logicx"},
        {"the window list cannot be read",
         [&](LogicBuilder& b) {
             b.with(projet("Song.logicx")).with([](LogicModel& m) {
                 m.faults().fail(ax::attr::kWindows, ax::Error::cannotComplete);
             });
         },
         std::nullopt},
        {"the main window's document cannot be read",
         [&](LogicBuilder& b) {
             b.with(projet("Song.logicx")).with([](LogicModel& m) {
                 // The fault is tied to the main window's identifier. The outcome is "nothing",
                 // because the project cannot be known without that window's document.
                 m.faults().failOn(m.mainWindow()->id(), ax::attr::kDocument, ax::Error::cannotComplete);
             });
         },
         std::nullopt},
        {"only another window's document cannot be read",
         [&](LogicBuilder& b) {
             b.with(projet("Song.logicx")).with([](LogicModel& m) {
                 // The same fault on a mixer in front does not stop the search, which goes on to
                 // the main window and finds Song.logicx.
                 m.faults().failOn(m.openWindow("mixer").id(), ax::attr::kDocument,
                                   ax::Error::cannotComplete);
             });
         },
         "Song.logicx"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        // Declared outside the condition so that the simulated Logic is still running when the
        // question is asked below. It stays null in the case where Logic does not run.
        std::unique_ptr<SimulatedLogic> logic;
        if (c.logic) {
            LogicBuilder b;
            c.logic(b);
            logic = b.build();
        }
        FreshLogicSession session;
        EXPECT_EQ(texte(ProjetLogic::projetOuvert()),
                  texte(c.attendu ? std::optional(paquet(*c.attendu)) : std::nullopt));
    }
}

// Follows a single running instance, so an answer remembered from an earlier question would fail
// here.
TEST_F(ProjetOuvertTest, SuitLeProjetQueLogicAOuvert) {
    auto logic = LogicBuilder().projectPath(paquet("Song.logicx")).build();
    ASSERT_EQ(texte(ProjetLogic::projetOuvert()), texte(paquet("Song.logicx")));

    // Save As, through Logic's dialog: the new package is the open one.
    LogicModel& m = logic->model();
    ASSERT_TRUE(m.press(*m.item("file.saveAs")));
    // After the menu command the focus must be in the dialog's name field. The test stops if there
    // is none, since the identifier is used right after.
    const sim::View* champ = m.focusedView();
    ASSERT_NE(champ, nullptr);
    // The field is filled and confirmed through the accessibility interface, by process and view
    // identifier, and not by changing the model directly.
    const ax::Element saisie = ax::Element::make(logic->pid(), champ->id());
    ASSERT_EQ(saisie.setAttributeValue(ax::attr::kValue, QStringLiteral("Song v2")), ax::Error::success);
    ASSERT_EQ(saisie.performAction(ax::action::kConfirm), ax::Error::success);
    // Only "Song v2" was typed: the new package lies in the same folder as the old one and has the
    // .logicx extension added.
    EXPECT_EQ(texte(ProjetLogic::projetOuvert()), texte(paquet("Song v2.logicx")));

    // Closing the project leaves no document; quitting leaves no Logic.
    m.setProjectPath({});
    EXPECT_EQ(texte(ProjetLogic::projetOuvert()), texte(std::nullopt));
    m.setProjectPath(paquet("Other.logicx"));
    EXPECT_EQ(texte(ProjetLogic::projetOuvert()), texte(paquet("Other.logicx")));
    logic->quit();
    EXPECT_EQ(texte(ProjetLogic::projetOuvert()), texte(std::nullopt));
}

// Needs neither a simulated Logic nor a fixture, as the function works on the text alone. It
// accepts local file URLs and returns the package path without its trailing slash.
TEST(DocumentDeLogic, DoubtfulTexts) {
    struct Cas {
        const char* document;
        std::optional<QString> paquet;
    };
    // The scheme may be in capitals and the host may be "localhost", but another host or scheme is
    // refused, even when the path looks right. An escaped zero byte is refused too, and a bare
    // root contains no package.
    const Cas cas[] = {
        {"file://localhost/Users/ana/Song.logicx/", "/Users/ana/Song.logicx"},
        {"FILE:///Users/ana/Song.logicx/", "/Users/ana/Song.logicx"},
        // Unescaped, yet a file URL: never a path beginning "file:".
        {"file:///Users/ana/My Song.logicx/", "/Users/ana/My Song.logicx"},
        {"file://server/Users/ana/Song.logicx/", std::nullopt}, // another machine's file
        {"https://example.com/Users/ana/Song.logicx/", std::nullopt},
        {"file:///Users/ana/a%00b.logicx", std::nullopt},
        {"file:///", std::nullopt},
        {"/", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(texte(ProjetLogic::paquetDuDocument(QString::fromUtf8(c.document))), texte(c.paquet));
    }
}

} // namespace
} // namespace vl::test

// The shortcut editor against a large catalogue and store. Targets: a search of 3000 commands
// with its 150 result rows laid out, and the pad editor's filter with its 300 rows, each within
// one 60 Hz frame (16.7 ms); a keystroke in a context's name field, written back with 20 contexts
// of 30 items, within 10 ms (a tenth of the time between fast keystrokes). The whole store is
// written after a pause in the typing, timed apart; the pad editor's unchanged frame is timed
// beside its filter as the reference.
// Measured (Release, 2 cores of a machine at a load of about 9, medians of 5 interleaved): the
// pad filter with the whole editor drawn 4.0 ms (the unchanged frame 3.1 ms; 176 to 205 ms when
// each query rebuilt 300 row widgets); a keystroke 0.61 ms (29 to 30 ms when it rewrote and synced
// the store each time); the write after the pause 24 ms wall, 14 ms CPU.
// The search, with the catalogue given once the editor is shown (given before, the editor's
// opening emptied it and the search timed 0 rows in 0.5 ms): 238 to 407 ms a query when each one
// rebuilt its 150 rows of labels and buttons; 9.8 ms (median of 5 interleaved, pad frame 1.1 ms in
// the same run, Release, 2 pinned cores at a load of about 10) with the rows kept and filled
// again, their texts drawn by one widget a row; the first query, which builds the rows, is
// reported as `first_ms`.
#include "core/Defaults.h"
#include "core/Folders.h"
#include "editor/EditorView.h"
#include "editor/PadEditor.h"
#include "shortcuts/Live.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

QList<MenuNode> catalogue(int count) {
    QList<MenuNode> list;
    const QStringList menus{"Fichier",        "Édition", "Piste",       "Navigation",
                            "Enregistrement", "Mixage",  "Présentation"};
    for (int i = 0; i < count; ++i) {
        MenuNode n;
        n.path = {menus[i % menus.size()], QStringLiteral("Sous-menu %1").arg(i / 50),
                  QStringLiteral("Commande numéro %1 de la liste…").arg(i)};
        n.shortcut = i % 3 ? QStringLiteral("⇧⌘%1").arg(QChar(u'A' + i % 26)) : QString();
        list << n;
    }
    return list;
}

QList<Contexte> contexts(int count, int items) {
    QList<Contexte> list;
    for (int c = 0; c < count; ++c) {
        QList<Raccourci> buttons;
        for (int i = 0; i < items; ++i)
            buttons << Raccourci(QStringLiteral("Bouton %1").arg(i), Raccourci::Kind::menu,
                                 {"Fichier", QStringLiteral("Commande %1").arg(i)});
        list << Contexte(QStringLiteral("Contexte %1").arg(c), QStringLiteral("mot%1").arg(c), buttons);
    }
    return list;
}

struct Scene {
    QTemporaryDir root;
    ScopedFolders folders{root.path()};
    ScopedDefaults defaults{root.filePath(QStringLiteral("defaults.ini"))};
    Store store;
    Live live;
};

// The result rows laid out: shown, with a place in the window.
int rowsLaidOut(EditorView& view) {
    int rows = 0;
    for (const QWidget* row : view.findChildren<QWidget*>(QStringLiteral("resultRow")))
        if (row->isVisibleTo(&view) && row->height() > 0) ++rows;
    return rows;
}

// One query typed, its rows laid out (the posted layout requests handled) and drawn, as the
// frame after a keystroke shows it. The catalogue is given once the editor is on screen: its
// opening reads Logic's menus, which empties the catalogue where no Logic runs. The two queries
// give two different sets of 150 rows.
void SearchAndLayOutResults(benchmark::State& state) {
    Scene scene;
    scene.store.setContexts(contexts(20, 30));
    EditorView view(scene.store, scene.live);
    view.resize(960, 700);
    view.show();
    view.model().setCatalog(catalogue(3000));
    const QStringList queries{QStringLiteral("fichier"), QStringLiteral("MIXAGE commande")};
    auto typed = [&](const QString& query) {
        view.model().setSearch(query);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(view.grab());
    };
    // The first query builds the rows the next ones fill again: reported apart.
    QElapsedTimer first;
    first.start();
    for (const QString& query : queries) {
        typed(query);
        if (query == queries.first()) state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
        if (view.model().catalog().size() != 3000 || view.model().results().size() != 150 ||
            rowsLaidOut(view) != 150) {
            state.SkipWithError("the search does not lay out 150 rows out of 3000 commands");
            return;
        }
    }
    int n = 0;
    for (auto _ : state)
        typed(queries[n++ % 2]);
    state.counters["rows"] = double(rowsLaidOut(view));
}
BENCHMARK(SearchAndLayOutResults)->Unit(benchmark::kMillisecond);

// The pad editor on its menu page over a catalogue of 3,000 commands, shown.
struct MenuPadEditor {
    Scene scene;
    PadStore ps;
    PadEditorView editor{0, scene.store, {}, ps};
    MenuPadEditor() {
        editor.setCatalog(catalogue(3000));
        editor.setMode(PadEditorView::Mode::menu);
        editor.show();
    }
};

// The filter typed, its rows laid out and the whole editor drawn, as one frame shows it.
void PadFilterAndLayOut(benchmark::State& state) {
    MenuPadEditor pad;
    PadEditorView& editor = pad.editor;
    const QStringList queries{QStringLiteral("commande"), QStringLiteral("numero")};
    for (const QString& query : queries) {
        editor.setQuery(query);
        if (editor.filtered().size() != PadEditorView::maxFiltered) {
            state.SkipWithError("the filter does not give 300 rows");
            return;
        }
    }
    int n = 0;
    for (auto _ : state) {
        editor.setQuery(queries[n++ % 2]);
        benchmark::DoNotOptimize(editor.grab());
    }
    state.counters["rows"] = double(editor.filtered().size());
}
BENCHMARK(PadFilterAndLayOut)->Unit(benchmark::kMillisecond);

// Reference: the same frame drawn without a new query.
void PadFrameUnchanged(benchmark::State& state) {
    MenuPadEditor pad;
    PadEditorView& editor = pad.editor;
    editor.setQuery(QStringLiteral("commande"));
    if (editor.filtered().size() != PadEditorView::maxFiltered) state.SkipWithError("not 300 rows");
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.grab());
}
BENCHMARK(PadFrameUnchanged)->Unit(benchmark::kMillisecond);

// The editor's own work for one keystroke; the file is written once the typing pauses, as the
// last benchmark here measures apart.
void KeystrokeInANameField(benchmark::State& state) {
    Scene scene;
    scene.store.setContexts(contexts(20, 30));
    EditorView view(scene.store, scene.live);
    view.show();
    if (scene.store.contexts().size() != 20 || scene.store.contexts().first().items.size() != 30)
        state.SkipWithError("not 20 contexts of 30 items");
    const QUuid id = scene.store.contexts().first().id;
    view.model().setSelected(id);
    QString name = QStringLiteral("Contexte");
    for (auto _ : state) {
        name += u'x';
        if (name.size() > 60) name = QStringLiteral("Contexte");
        view.model().setName(id, name);
    }
    if (!scene.store.pending()) state.SkipWithError("the typed name was written at once");
}
BENCHMARK(KeystrokeInANameField)->Unit(benchmark::kMillisecond);

// The write after the pause: the whole store, atomically (once per burst of typing).
void SaveAfterThePause(benchmark::State& state) {
    Scene scene;
    scene.store.setContexts(contexts(20, 30));
    if (scene.store.contexts().size() != 20) state.SkipWithError("not 20 contexts");
    for (auto _ : state)
        scene.store.save();
}
BENCHMARK(SaveAfterThePause)->Unit(benchmark::kMillisecond);

} // namespace

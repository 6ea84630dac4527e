// The shortcut editor against a large catalogue and store. Targets: a search of 3000 commands
// with its 150 result rows laid out, and the pad editor's filter with its 300 rows, each within
// one 60 Hz frame (16.7 ms); a keystroke in a context's name field, written back with 20 contexts
// of 30 items, within 10 ms (a tenth of the time between fast keystrokes). The whole store is
// written after a pause in the typing, timed apart; the pad editor's unchanged frame is timed
// beside its filter as the reference.
// Measured (Release, 2 cores of a machine at a load of about 9, medians of 5 interleaved): the
// pad filter with the whole editor drawn 4.0 ms (the unchanged frame 3.1 ms; 176 to 205 ms when
// each query rebuilt 300 row widgets); a keystroke 0.61 ms (29 to 30 ms when it rewrote and synced
// the store each time); the write after the pause 24 ms wall, 14 ms CPU; the search 1.75 ms.
#include "core/Defaults.h"
#include "core/Folders.h"
#include "editor/EditorView.h"
#include "editor/PadEditor.h"
#include "shortcuts/Live.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/Store.h"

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

void SearchAndLayOutResults(benchmark::State& state) {
    Scene scene;
    scene.store.setContexts(contexts(20, 30));
    EditorView view(scene.store, scene.live);
    view.resize(960, 700);
    view.model().setCatalog(catalogue(3000));
    view.show();
    const QStringList queries{QStringLiteral("commande"), QStringLiteral("COMMANDE liste")};
    int n = 0;
    for (auto _ : state) {
        view.model().setSearch(queries[n++ % 2]);
        view.grab(QRect(0, 0, 1, 1));
        benchmark::DoNotOptimize(view.model().results().size());
    }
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
    for (auto _ : state)
        scene.store.save();
}
BENCHMARK(SaveAfterThePause)->Unit(benchmark::kMillisecond);

} // namespace

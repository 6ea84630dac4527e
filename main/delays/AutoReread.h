#pragma once

#include "logic/PluginOpener.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vl {

class Delais;

// The Piano Roll re-read: finds the notes of the region Logic's Piano Roll shows, reads their
// articulation from their texts, else from the Piano Roll's Articulation field after clicking
// them, and writes that articulation's delay and name into the region as after a take. Opens the
// Piano Roll once (Editors button, Piano Roll tab) when the user asked and no note was visible.
// One chain at a time; it never selects or clicks while Logic records. Main thread.
class AutoReread final {
public:
    explicit AutoReread(Delais& engine);
    AutoReread(const AutoReread&) = delete;
    AutoReread& operator=(const AutoReread&) = delete;

    // One pass (`Delais::auto_`).
    void run(const QString& track, bool automatic, bool pianoRollEssaye);
    // The name read, turned into a written delay (`Delais::finishAuto`).
    void finishAuto(const QString& name, const QString& track, QStringList lines);
    // A re-read chain is running (its click or tab stage pending).
    bool enCours() const { return m_enCours; }

    // ---- Pure rules ----
    struct Comptage {
        // Names in the order tried, with their counts (names that counted only).
        QList<std::pair<QString, int>> table;
        std::optional<QString> gagnant() const;
        int countOf(const QString& name) const;
        // ["Legato": 3, "Staccato": 2], "[:]" when empty.
        QString description() const;
    };
    // Each text counts for the first name (longest first) whose folded form it contains.
    static Comptage tally(const QStringList& namesLongestFirst, const QStringList& foldedTexts);
    // A note of the Piano Roll: a layout item described "Note…" or "Nota…".
    static bool estNote(const PluginOpener::Node& node);
    // The note skip words: the ignored zones but the Piano Roll, then the inspector and the library.
    static QStringList motsNotes();
    // "mixte", "mixed", "mixto" in the folded name, or the folded name "-".
    static bool melangee(const QString& name);
    // The Editors button's label, and the Piano Roll tab's.
    static bool isEditorsButton(const PluginOpener::Node& node);
    static bool ongletPianoRoll(const PluginOpener::Node& node);

private:
    struct Click {
        QStringList lines;
        QList<ax::Element> windows;
        bool clicked = false;
        QList<PluginOpener::Node> kept;
        QList<PluginOpener::Node> notes;
        bool afterTake = false;
        bool automatic = false;
        QString track;
    };
    void pass(const QString& track, bool automatic, bool pianoRollEssaye, bool afterTake);
    void noNote(QStringList lines, const ax::Element& app, bool automatic, bool pianoRollEssaye,
                bool afterTake, const QString& track);
    Task<void> clickStage(Click record);
    Task<void> tabStage(ax::Element app, bool afterTake, QString track);
    void decide(Click& record, std::optional<QString> reading);
    // While Logic records, the chain stops before touching the notes.
    bool recording(QStringList& lines, const char* step);
    void end() { m_enCours = false; }

    Delais& m_engine;
    bool m_enCours = false;
    TaskScope m_tasks;
};

} // namespace vl

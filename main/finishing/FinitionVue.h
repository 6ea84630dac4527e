#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace vl {

class Finition;

// What a button of the "New project" panel does.
enum class PanelAction {
    fermer,         // hides the panel; the record stays as it is
    garderDossier,  // keeps the reserve folder (stacks still built when planned)
    marquerFait,    // marks the record done, builds nothing, hides the panel
    deleteAndGroup, // the run, deleting the reserve
    grouper,        // the run, the reserve untouched
};

struct PanelButton {
    QString titre; // the English key
    PanelAction action;
    bool principal;
    bool desactivable; // disabled while a run is in progress
    bool operator==(const PanelButton&) const = default;
};

// The panel's buttons, left to right, for its situation.
QList<PanelButton> panelButtons(bool termine, bool questionReserve, bool pilesPrevues);
void executer(Finition& f, PanelAction action);

// The question box's lines (translated): the question, the grouping note, the advice. Without a
// reserve question or planned stacks, only the advice.
QStringList questionLines(const Finition& f);
// "Strings  ·  5" and "    Spitfire — 3".
QString familyLine(const QString& famille, int total);
QString bankLine(const QString& banque, int nombre);

// The content of the "New project" panel: what the template product created, the question, the
// outcome of a run, its status and the answers. Follows the controller's fields live.
class FinitionVue final : public QWidget {
    Q_OBJECT
public:
    explicit FinitionVue(Finition& f, QWidget* parent = nullptr);

    // Rebuilds the content from the controller's fields.
    void actualiser();

private:
    void addHeader(QVBoxLayout& layout);
    void addList(QVBoxLayout& layout);
    void addQuestion(QVBoxLayout& layout);
    void addResult(QVBoxLayout& layout);
    void addStatus(QVBoxLayout& layout);
    void addButtons(QVBoxLayout& layout);

    Finition& m_finition;
    QWidget* m_contenu = nullptr;
};

// The overlay's content: keep off the mouse and the keyboard, and the current step.
class AvertissementVue final : public QWidget {
    Q_OBJECT
public:
    explicit AvertissementVue(Finition& f, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Finition& m_finition;
};

} // namespace vl

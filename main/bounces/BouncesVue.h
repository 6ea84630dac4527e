#pragma once

#include "BounceFichier.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QMenu;
class QMimeData;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vl {

class Bounces;

// One bounce of the window: play, names, copy and show; the whole row drags the file, opens it in
// the file manager on a double-click and has a context menu.
class BounceRow final : public QWidget {
    Q_OBJECT
public:
    BounceRow(Bounces& bounces, BounceFichier entree, QWidget* parent = nullptr);
    const BounceFichier& entree() const { return m_entree; }
    QToolButton* bouton() const { return m_play; }
    // Shows the stop symbol while this entry plays.
    void followPlayback();
    // The row's context menu (built on demand).
    QMenu* menuContextuel();
    // What a drag of the row carries: the file itself, or nothing when it is gone.
    QMimeData* dragData() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Bounces& m_bounces;
    BounceFichier m_entree;
    QToolButton* m_play = nullptr;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// The window's content: heading, the list of existing bounces or the empty state, and the footer.
// Follows the list, the open project and the playing entry of its `Bounces`.
class BouncesVue final : public QWidget {
    Q_OBJECT
public:
    explicit BouncesVue(Bounces& bounces, QWidget* parent = nullptr);

    // The relative date and time of a row ("Today, 14:05").
    static QString heure(const QDateTime& date);
    // The detail line of a row: project, date, folder.
    static QString detail(const BounceFichier& b);
    // Its start, project and date with the separator before the folder: what the row never cuts.
    static QString detailStart(const BounceFichier& b);

    QList<BounceRow*> lignes() const;
    bool emptyShown() const { return m_empty; }
    QWidget* folderButton() const { return m_dossier; }
    QWidget* clearButton() const { return m_vider; }

private:
    void reconstruire();

    Bounces& m_bounces;
    QVBoxLayout* m_corps = nullptr;
    QPointer<QWidget> m_contenu;
    QWidget* m_dossier = nullptr;
    QWidget* m_vider = nullptr;
    bool m_empty = true;
};

} // namespace vl

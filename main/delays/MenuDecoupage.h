#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace vl {

class Decoupage;

// The status menu's take-splitting submenu, rebuilt from the waiting take and the stored choice
// ("decoupageMixte") each time it opens. Main thread.
class MenuDecoupage final : public QObject {
    Q_OBJECT
public:
    // One row of the submenu: "Split the last take…", a separator, the three choices.
    struct Element {
        QString titre;
        bool separateur = false;
        bool actif = true;
        // The choice's stored text; empty for "Ask each time" and for the split row.
        QString represente;
        bool chosen = false;
        bool coche = false;
        bool operator==(const Element&) const = default;
    };

    explicit MenuDecoupage(Decoupage& decoupage, QObject* parent = nullptr);

    // "Takes with several articulations".
    static QString titre();
    // The rows for a waiting take (or none) and a stored choice.
    static QList<Element> elements(bool enAttente, const QString& chosen);

    // Puts `rows` into `menu`; the items in row order, null for the separator.
    static QList<QAction*> remplir(QMenu* menu, const QList<Element>& rows);

    // Rebuilds `menu` at each of its openings.
    void attacher(QMenu* menu);
    void menuNeedsUpdate(QMenu* menu);
    // A choice row: stores its text, or removes the key for the empty text.
    static void choisir(const QString& represente);

private:
    Decoupage& m_decoupage;
};

} // namespace vl

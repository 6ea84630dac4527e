#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace vl {

class Bounces;

// The "Recent Bounces" submenu of the status menu, refilled each time it opens from the list of
// `Bounces`: the ten newest files that still exist, the window and the project's folder.
class BouncesMenu final : public QObject {
    Q_OBJECT
public:
    static constexpr int kElements = 10;

    explicit BouncesMenu(Bounces& bounces, QObject* parent = nullptr);

    // A new "Recent Bounces" submenu, refilled at each opening; the caller owns it.
    QMenu* element();
    // Refills `menu` at each of its openings.
    void attacher(QMenu* menu);
    // Fills `menu` as it is about to open.
    void menuNeedsUpdate(QMenu* menu);

    // The actions of the items.
    void montrer(const QAction* item);
    void fenetre();
    void dossier();

private:
    Bounces& m_bounces;
};

} // namespace vl

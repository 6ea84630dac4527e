#pragma once

#include "delays/DelaiArticulation.h"
#include "delays/EtatArticulations.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace vl {

class ArtViews;

// The popover's content for one status: explains it and offers what fits it (ignore, choose a
// measured instrument, measure). Every action ends with `fermer`. Its search text and folded list
// start empty at each opening.
class FenetreEtatDelais final : public QWidget {
    Q_OBJECT
public:
    FenetreEtatDelais(const QString& track, const EtatArticulations& etat, std::function<void()> fermer,
                      ArtViews& views, QWidget* parent = nullptr);

    bool choisir() const { return m_choisir; }
    void setChoisir(bool on);
    void setFiltre(const QString& filtre);
    // The measured instruments listed under the search field now.
    QStringList listed() const;

private:
    void rebuildList();

    QString m_track;
    EtatArticulations m_etat;
    std::function<void()> m_fermer;
    ArtViews& m_views;
    bool m_choisir = false;
    QString m_filtre;
    QStringList m_noms;
    QWidget* m_listBox = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

// The status light: a capsule reading "Delays" (with the count of a partial status) in the colour of
// the track's articulation status; a click opens the popover under it.
class VoyantDelais final : public QAbstractButton {
    Q_OBJECT
public:
    VoyantDelais(const QString& track, const QList<DelaiGroupe>& groupes, ArtViews& views,
                 QWidget* parent = nullptr);
    ~VoyantDelais() override;

    EtatArticulations etat() const { return m_etat; }
    // The popover while it is open.
    FenetreEtatDelais* popover() const;
    bool ouvert() const;
    void fermer();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void recompute();
    void toggle();

    QString m_track;
    QList<DelaiGroupe> m_groupes;
    ArtViews& m_views;
    EtatArticulations m_etat;
    QPointer<QFrame> m_popup;
};

} // namespace vl

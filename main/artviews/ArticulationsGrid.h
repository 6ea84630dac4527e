#pragma once

#include "delays/DelaiArticulation.h"

#include <QSet>
#include <QWidget>

class QVBoxLayout;
class QHBoxLayout;

namespace vl {

class ArtViews;
class TitleRow;
class VoyantDelais;

// The Delays panel's face for a track whose articulation set has articulations: the header with
// the status light and the Magic Button switch, the floating-window and Re-read buttons, the
// stepping row, the engine's message and one section of articulation buttons per family. Its only
// state is the sections the user opened or closed, emptied on a track change.
class ArticulationsGrid final : public QWidget {
    Q_OBJECT
public:
    ArticulationsGrid(const QString& track, const QList<DelaiGroupe>& groupes, ArtViews& views,
                      QWidget* parent = nullptr);

    // The Delays panel's new values; another track empties the opened and closed sections.
    void setTrack(const QString& track, const QList<DelaiGroupe>& groupes);

    const QSet<QString>& ouvertes() const { return m_ouvertes; }
    const QSet<QString>& fermees() const { return m_fermees; }
    // Opens or closes a family's section as its header button does.
    void toggleSection(const QString& famille);
    VoyantDelais* voyant() const { return m_voyant; }

    // Builds the body again from the engine and the listener.
    void rebuild();

private:
    void buildHeader();

    QString m_track;
    QList<DelaiGroupe> m_groupes;
    ArtViews& m_views;
    QSet<QString> m_ouvertes;
    QSet<QString> m_fermees;
    QVBoxLayout* m_header = nullptr;
    TitleRow* m_titleRow = nullptr;
    QVBoxLayout* m_body = nullptr;
    VoyantDelais* m_voyant = nullptr;
};

} // namespace vl

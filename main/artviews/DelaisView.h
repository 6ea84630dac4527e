#pragma once

#include "ArtViewRules.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace vl {

class ArtViews;
class ArticulationsGrid;

// The Delays panel of one track: the articulation grid, or the track's recommended delays as rows
// to click, or a word on what is missing. It tells the engine and the listener which track it
// shows and, while on screen, asks the engine for an inspector read every second (on the clock).
// What it shows follows the engine and the listener; it keeps no state of theirs.
class DelaisView final : public QWidget {
    Q_OBJECT
public:
    DelaisView(const QString& track, ArtViews& views, QWidget* parent = nullptr);
    ~DelaisView() override;

    QString track() const { return m_track; }
    // The rack shows another track while the panel stays: the track-change steps.
    void setTrack(const QString& track);

    ArtViewRules::Face face() const { return m_face; }
    ArticulationsGrid* grid() const { return m_grid; }
    // The list of rows of the table face, none on the other faces.
    QScrollArea* list() const { return m_list; }
    // The row the list last scrolled to.
    std::optional<QString> scrolledTo() const { return m_scrolledTo; }
    // The running scroll animation, if any.
    QPropertyAnimation* scrollAnimation() const { return m_animation; }
    bool polling() const { return m_pollId != 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void buildTable(const QList<DelaiGroupe>& groupes);
    void currentChanged();
    void schedulePoll();
    void stopPoll();

    QString m_track;
    ArtViews& m_views;
    ArtViewRules::Face m_face = ArtViewRules::Face::nothing;
    QVBoxLayout* m_column = nullptr;
    ArticulationsGrid* m_grid = nullptr;
    QScrollArea* m_list = nullptr;
    QPropertyAnimation* m_animation = nullptr;
    std::optional<QString> m_scrolledTo;
    std::uint64_t m_pollId = 0;
};

} // namespace vl

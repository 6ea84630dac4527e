#pragma once

#include "ax/Element.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

namespace vl {

// One track header of Logic's Tracks area, as read at one moment (a plain value, copied freely).
// `nom`, `index`, `el` and `cadre` are fixed when read; the measuring fields are filled only when
// the header was read with the indent measured.
struct EntetePiste {
    EntetePiste(QString nom, int index, ax::Element el, QRectF cadre, bool selectionnee, double retrait,
                bool pile, std::optional<bool> ouverte, ax::Element parent)
        : nom(std::move(nom)), index(index), el(std::move(el)), cadre(cadre), selectionnee(selectionnee),
          retrait(retrait), pile(pile), ouverte(ouverte), parent(std::move(parent)) {}

    // The track name shown in the header.
    QString nom;
    // The track number Logic shows (1 for the first track); 0 when its text does not convert.
    int index;
    // The header element (role "AXLayoutItem").
    ax::Element el;
    // The header's frame when it was read (screen points, origin at the top left).
    QRectF cadre;
    bool selectionnee;
    // The smallest left edge of the header's children; 0 when not measured.
    double retrait;
    // The header is a Track Stack (it has a disclosure control).
    bool pile;
    // The stack is open; nothing when unknown or not measured.
    std::optional<bool> ouverte;
    // The header's Accessibility parent; a null element when not measured.
    ax::Element parent;
};

// What a header's label gives: the track number and the name.
struct HeaderLabel {
    int index = 0;
    QString nom;
};

// Reads a header label such as "Track 12 “Strings”", "Piste 3 « Basse »" or "Pista 3: Bajo";
// whatever follows a comma after the name is ignored. Nothing when the label is not a header's.
std::optional<HeaderLabel> analyserLibelle(const QString& label);

} // namespace vl

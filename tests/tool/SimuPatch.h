#pragma once

#include "audio/ComponentDescription.h"
#include "core/Plist.h"

#include <QString>

#include <optional>
#include <vector>

namespace vl::test {

// One articulation of a patch for the simulated instrument: how the set selects it and how it sounds.
struct SimuArticulation {
    enum class Switch { Key, Controller, Program, None };

    SimuArticulation(QString nom = {}, Switch kind = Switch::Key, int number = 24, int value = 127,
                     double delay = 0)
        : nom(std::move(nom)), kind(kind), number(number), value(value), delay(delay) {}
    // A legato articulation whose pitch moves `ms` after an overlapping note.
    SimuArticulation& withLegato(double ms) {
        legato = true;
        transition = ms;
        return *this;
    }
    SimuArticulation& withDelay110(double ms) {
        delay110 = ms;
        return *this;
    }

    QString nom;
    Switch kind = Switch::Key;
    int number = 24; // key, controller or program
    int value = 127; // controller value
    double delay = 0;
    std::optional<double> delay110;
    std::optional<double> attack;
    bool legato = false;
    double transition = 0;
    // The message kind as the set writes it (default: the usual one for `kind`).
    QString status;
};

// A ".patch" package for the simulated instrument, written as Logic lays one out.
struct SimuPatch {
    QString nom = QStringLiteral("Simu");
    std::vector<SimuArticulation> articulations;
    int lowest = 21;
    int highest = 108;
    int defaultIndex = 0;
    bool withSet = true;                 // the main channel carries the articulation set
    std::optional<int> trackIcon;        // "Track_icon" of the main channel
    QByteArray rootPrefix;               // extra bytes before the state in "#Root.cst" (a player's name…)
    std::optional<quint32> manufacturer; // another manufacturer code than the instrument's
    std::optional<ComponentDescription> component; // another component altogether

    PlistValue::Dictionary state() const;
    PlistValue articulationSet() const;
    PlistValue data() const;
    // Writes "<folder>/<package>.patch" (package defaults to the name) and returns its path.
    QString write(const QString& folder, const QString& package = {}) const;
};

// `count` key-switched articulations with varied delays (for the benchmark and larger runs).
SimuPatch patchWithArticulations(int count);

} // namespace vl::test

#pragma once

#include "HostedInstrument.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vl {

// Levels of a note in dB relative to full scale, each rounded to one decimal.
struct Niveaux {
    double rms = 0;    // from the onset to one second after the note's start
    double rms400 = 0; // the loudest 400 ms of that stretch
    double crete = 0;  // the peak of the window
};

struct Onset {
    std::optional<double> ms; // none for silence
    std::optional<Niveaux> niveaux;
};

struct Transition {
    std::optional<double> debut;   // ms from the second note's start to when the first pitch fades
    std::optional<double> arrivee; // ms to when the second pitch holds
};

// The first block boundary at or after `t`, counted from `origin` in blocks of `block` samples; `t`
// itself when the block size is not usable (0, negative or above 4096).
std::int64_t cale(std::int64_t t, std::int64_t block, std::int64_t origin);

// How periodic `w` is at period `p` (samples) in the 1024 samples from `offset`: the best normalised
// correlation for lags within 5 % of `p`, from −1 (nothing could be evaluated) to 1.
double corr(std::size_t offset, const std::vector<float>& w, double p);

// 20 log10 of `v` (at least 1e-9), rounded to one decimal.
double decibels(double v);

// The onset of a note in a window that opens 20 ms before its scheduled start, at rate `r`.
Onset analyseOnset(const std::vector<float>& w, double r);
// The legato transition in a window that opens 100 ms before the second note (`note` + 4) of a pair
// whose first note is `note`.
Transition analyseTransition(const std::vector<float>& w, double r, int note);

// Plays the test note with velocity `v` for one second and finds its onset. Waits the listening time.
Onset measureNote(int v, const HostedInstrument& instrument, bool fast);
// Plays the test note held `hold` seconds, then a major third above it, overlapping by 20 ms, and
// finds the transition.
Transition measureTransition(int v, double hold, const HostedInstrument& instrument);

} // namespace vl

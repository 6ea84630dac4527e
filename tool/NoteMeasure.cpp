/*
 * Plays test notes on the hosted instrument and works out from the recording when a note starts,
 * how loud it is and when a legato pair changes pitch. The measuring functions clear the recorder,
 * schedule notes on block boundaries, wait for the sound, then cut a window and pass it to an
 * analysis function. The analyses see only samples, a rate and a note number, so the lead
 * subtracted there (0.02 s or 0.1 s) must match the one used to cut the window.
 */
#include "NoteMeasure.h"

#include "VelmorMesure.h"

#include <algorithm>
#include <cmath>

namespace vl {

std::int64_t cale(std::int64_t t, std::int64_t block, std::int64_t origin) {
    if (block <= 0 || block > 4096) return t;
    // Adding block - 1 before the integer division rounds up: with origin 0 and blocks of 512, t =
    // 1000 gives 1511 / 512 = 2, so 1024, and t = 1024 stays 1024.
    return origin + ((t - origin + block - 1) / block) * block;
}

double corr(std::size_t offset, const std::vector<float>& w, double p) {
    double best = -1;
    // Lags from 0.95 p to 1.05 p, below 1024; every second sample of the 1024 from `offset`
    // against the sample `lag` later, as far as the recording goes.
    const auto first = std::max<std::int64_t>(static_cast<std::int64_t>(0.95 * p), 0);
    // For p = 109.09 (440 Hz at 48 kHz) the lags run from 103 to 115. The cap leaves at least one
    // sample to compare; a period whose 95 % lies beyond it makes first > last and gives -1.
    const auto last = std::min<std::int64_t>(static_cast<std::int64_t>(1.05 * p) + 1, 1023);
    if (first > last || offset >= w.size()) return best;
    const auto available = static_cast<std::int64_t>(w.size() - offset);
    // The samples of even and odd rank from `offset`, and the running sums of their squares: the
    // energies of each lag are two subtractions, only the cross products are summed per lag.
    const std::int64_t span = std::min<std::int64_t>(1024 + last, available);
    const auto half = std::size_t(span / 2 + 1);
    // One buffer per thread for the four arrays: this runs for every frame of every note.
    thread_local std::vector<double> buffer;
    // resize keeps values of earlier calls, so only cells filled below may be read. Each square
    // array has half + 1 cells, because a running sum starts with a zero; hence the + 2.
    buffer.resize(4 * half + 2);
    double* const rankStart[2] = {buffer.data(), buffer.data() + half};
    double* const squareStart[2] = {buffer.data() + 2 * half, buffer.data() + 3 * half + 1};
    squareStart[0][0] = squareStart[1][0] = 0;
    const float* samples = w.data() + offset;
    // A pair of samples a step, each running sum kept in a register.
    double evenSum = 0, oddSum = 0;
    std::size_t at = 0;
    std::int64_t i = 0;
    for (; i + 1 < span; i += 2, ++at) {
        const double even = samples[i], odd = samples[i + 1];
        rankStart[0][at] = even;
        rankStart[1][at] = odd;
        evenSum += even * even;
        oddSum += odd * odd;
        squareStart[0][at + 1] = evenSum;
        squareStart[1][at + 1] = oddSum;
    }
    // An odd span ends with a sample of even rank that has no partner.
    if (i < span) {
        const double even = samples[i];
        rankStart[0][at] = even;
        squareStart[0][at + 1] = evenSum + even * even;
    }
    const double* x = rankStart[0];
    for (std::int64_t lag = first; lag <= last; ++lag) {
        const std::int64_t reach = std::min<std::int64_t>(1024 - lag, available - lag);
        if (reach <= 0) continue;
        const auto n = std::size_t((reach + 1) / 2);
        // Sample 2k meets sample 2k + lag, whose rank has the parity of the lag: for lag 5, sample
        // 0 meets sample 5, at index 2 of the odd ranks.
        const int rank = int(lag % 2);
        const auto shift = std::size_t(lag / 2);
        const double* y = rankStart[rank] + shift;
        const double xx = squareStart[0][n];
        const double yy = squareStart[rank][shift + n] - squareStart[rank][shift];
        double xy[4] = {0, 0, 0, 0};
        std::size_t k = 0;
        for (; k + 4 <= n; k += 4) {
            xy[0] += x[k] * y[k];
            xy[1] += x[k + 1] * y[k + 1];
            xy[2] += x[k + 2] * y[k + 2];
            xy[3] += x[k + 3] * y[k + 3];
        }
        for (; k < n; ++k)
            xy[0] += x[k] * y[k];
        // Near-silent stretches are passed over, which keeps the division away from zero.
        if (xx > 1e-9 && yy > 1e-9) {
            const double r = (xy[0] + xy[1] + xy[2] + xy[3]) / std::sqrt(xx * yy);
            if (r >= best) best = r;
        }
    }
    return best;
}

double decibels(double v) {
    const double db = 20.0 * std::log10(std::max(v, 1e-9));
    return std::round(db * 10.0) / 10.0;
}

Onset analyseOnset(const std::vector<float>& w, double r) {
    Onset result;
    if (w.empty()) return result;
    float peak = 0;
    for (float x : w)
        peak = std::max(peak, std::fabs(x));
    if (!(peak > 0.0005f)) return result;
    const float threshold = 0.1f * peak;
    std::size_t i = 0;
    while (i < w.size() && std::fabs(w[i]) < threshold)
        ++i;
    result.ms = (double(i) / r - 0.02) * 1000.0;

    // The stretch ends 1.02 s into the window, one second after the scheduled start. An onset that
    // leaves 64 samples or fewer gets a time but no levels.
    const std::size_t end = std::min(w.size(), static_cast<std::size_t>(1.02 * r));
    if (i + 64 < end) {
        double sum = 0;
        for (std::size_t k = i; k < end; ++k)
            sum += double(w[k]) * double(w[k]);
        const double rms = std::sqrt(sum / double(end - i));
        double rms400 = rms;
        const auto L = static_cast<std::size_t>(0.4 * r);
        if (L > 0 && end - i > L) {
            double window = 0;
            for (std::size_t k = i; k < i + L; ++k)
                window += double(w[k]) * double(w[k]);
            double loudest = window;
            for (std::size_t k = i + L; k < end; ++k) {
                window += double(w[k]) * double(w[k]) - double(w[k - L]) * double(w[k - L]);
                loudest = std::max(loudest, window);
            }
            rms400 = std::sqrt(std::max(0.0, loudest) / double(L));
        }
        result.niveaux = Niveaux{decibels(rms), decibels(rms400), decibels(peak)};
    }
    return result;
}

Transition analyseTransition(const std::vector<float>& w, double r, int note) {
    const double p1 = r / (440.0 * std::pow(2.0, (note - 69) / 12.0));
    const double p2 = r / (440.0 * std::pow(2.0, (note + 4 - 69) / 12.0));
    struct Frame {
        double c1, c2, time;
    };
    std::vector<Frame> frames;
    if (w.size() > 1024) {
        // A frame's time is that of its centre: at 48 kHz, o = 4352 gives 4864 / 48000 - 0.1 s,
        // about 1.3 ms after the second note.
        for (std::size_t o = 0; o == 0 || o + 1024 < w.size(); o += 128)
            frames.push_back(Frame{corr(o, w, p1), corr(o, w, p2), ((double(o) + 512) / r - 0.1) * 1000.0});
    }
    Transition result;
    if (frames.size() <= 4) return result;
    auto lets_go = [&](std::size_t k) { return frames[k].c1 < 0.5 || frames[k].c2 > frames[k].c1; };
    auto holds = [&](std::size_t k) { return frames[k].c2 > 0.5 && frames[k].c2 > frames[k].c1; };
    for (std::size_t k = 0; k + 4 < frames.size(); ++k) {
        if (frames[k].time <= -20) continue;
        if (!result.debut && lets_go(k) && lets_go(k + 1) && lets_go(k + 2)) result.debut = frames[k].time;
        // Five frames in a row must hold, so a brief flicker does not count. A frame that holds
        // also lets go, so debut is set by the time arrivee is, and is never later.
        if (holds(k) && holds(k + 1) && holds(k + 2) && holds(k + 3) && holds(k + 4)) {
            result.arrivee = frames[k].time;
            break;
        }
    }
    return result;
}

Onset measureNote(int v, const HostedInstrument& in, bool fast) {
    in.recorder->reset();
    const double r = in.sampleRate;
    const std::int64_t s = cale(in.renderTime() + in.samples(0.25), in.blockSize, in.origin);
    in.noteOn(s, in.testNote, v);
    in.noteOff(s + in.samples(1.0), in.testNote);
    // Covers the 0.25 s lead and the 1.5 s window; fast shortens only the margin after them.
    VelmorMesure::wait(fast ? 1.9 : 2.4);
    return analyseOnset(in.recorder->window(s - in.samples(0.02), s + in.samples(1.5)), r);
}

Transition measureTransition(int v, double hold, const HostedInstrument& in) {
    in.recorder->reset();
    const std::int64_t s1 = cale(in.renderTime() + in.samples(0.25), in.blockSize, in.origin);
    const std::int64_t s2 = cale(s1 + in.samples(hold), in.blockSize, in.origin);
    const int n = in.testNote;
    in.noteOn(s1, n, v);
    in.noteOn(s2, n + 4, v);
    in.noteOff(s2 + in.samples(0.02), n);
    in.noteOff(s2 + in.samples(1.0), n + 4);
    VelmorMesure::wait(hold + 0.25 + 2.0);
    return analyseTransition(in.recorder->window(s2 - in.samples(0.1), s2 + in.samples(0.9)), in.sampleRate,
                             n);
}

} // namespace vl

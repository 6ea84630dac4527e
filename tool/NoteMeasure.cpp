#include "NoteMeasure.h"

#include "VelmorMesure.h"

#include <algorithm>
#include <cmath>

namespace vl {

std::int64_t cale(std::int64_t t, std::int64_t block, std::int64_t origin) {
    if (block <= 0 || block > 4096) return t;
    return origin + ((t - origin + block - 1) / block) * block;
}

double corr(std::size_t offset, const std::vector<float>& w, double p) {
    double best = -1;
    const auto first = static_cast<std::int64_t>(0.95 * p);
    const auto last = static_cast<std::int64_t>(1.05 * p) + 1;
    for (std::int64_t lag = std::max<std::int64_t>(first, 0); lag <= last; ++lag) {
        if (lag >= 1024) break;
        double xx = 0, yy = 0, xy = 0;
        for (std::int64_t j = 0; j < 1024 - lag; j += 2) {
            const std::size_t a = offset + std::size_t(j);
            const std::size_t b = a + std::size_t(lag);
            if (b >= w.size()) break;
            const double x = w[a];
            const double y = w[b];
            xx += x * x;
            yy += y * y;
            xy += x * y;
        }
        if (xx > 1e-9 && yy > 1e-9) {
            const double r = xy / std::sqrt(xx * yy);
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

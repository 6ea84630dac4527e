/*
 * Plays a sound file by pairing a clock-based notion of "playing" with an optional device output.
 * Opening asks the sound module for the duration and the output, and the player then owns that
 * output. Whether it is playing comes from the clock and the flags alone, so a silent player
 * behaves like an audible one.
 */
#include "AudioPlayer.h"

#include "core/Clock.h"
#include "core/ProgramModule.h"

#include <QtGlobal>

namespace vl {

namespace {

// The module's entry: false when the file is not one the decoder reads; `output` stays empty when
// no device plays the file's format.
using OpenSound = bool (*)(const QString& path, double* duration,
                           std::unique_ptr<AudioPlayer::Output>* output);

OpenSound openSound() {
    // Looked up once: a failed lookup is remembered too, and every later open then returns
    // nothing.
    static const OpenSound entry = programModuleFunction<OpenSound>(QStringLiteral("vl_sound"), "vlOpenSound",
                                                                    "No audio file is played");
    return entry;
}

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::open(const QString& path) {
    const OpenSound entry = openSound();
    double duration = 0;
    std::unique_ptr<Output> output;
    if (!entry || !entry(path, &duration, &output)) return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(duration, std::move(output)));
}

AudioPlayer::AudioPlayer(double duration, std::unique_ptr<Output> output)
    : m_duration(duration), m_output(std::move(output)) {}

AudioPlayer::~AudioPlayer() {
    if (m_output) m_output->stop();
}

void AudioPlayer::play() {
    m_started = true;
    m_stopped = false;
    // Playing again restarts the count, just as the output starts from the beginning.
    m_startedAt = Clock::current().now();
    if (m_output) m_output->start();
}

void AudioPlayer::stop() {
    m_stopped = true;
    if (m_output) m_output->stop();
}

bool AudioPlayer::isPlaying() const {
    // Started at 10.0 with a duration of 2.5, it is playing at 12.4 and no longer at 12.5.
    return m_started && !m_stopped && Clock::current().now() < m_startedAt + m_duration;
}

bool AudioPlayer::audible() const {
    return bool(m_output);
}

} // namespace vl

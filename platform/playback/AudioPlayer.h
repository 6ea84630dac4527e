#pragma once

#include <QString>

#include <memory>

namespace vl {

// Plays one audio file: decoded with libsndfile, heard through the default output device when there
// is one, otherwise played silently. Either way it plays on the program's clock: it is playing
// from `play` until `stop` or until its duration has passed. The decoder and the device are the
// module "vl_sound" (libsndfile, Qt Multimedia), loaded at the first file opened.
class AudioPlayer final {
public:
    // Nothing when the file is missing or is not an audio file the decoder reads.
    static std::unique_ptr<AudioPlayer> open(const QString& path);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Seconds.
    double duration() const { return m_duration; }
    void play();
    void stop();
    bool isPlaying() const;
    // Whether the sound goes to an output device (false: silent).
    bool audible() const;

    // The decoded file on its way to the device; made by the module.
    class Output {
    public:
        virtual ~Output() = default;
        // From the start of the file.
        virtual void start() = 0;
        virtual void stop() = 0;
    };

private:
    AudioPlayer(double duration, std::unique_ptr<Output> output);

    double m_duration = 0;
    double m_startedAt = 0;
    bool m_started = false;
    bool m_stopped = false;
    std::unique_ptr<Output> m_output;
};

} // namespace vl

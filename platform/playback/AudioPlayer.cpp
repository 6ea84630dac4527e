#include "AudioPlayer.h"

#include "core/Clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

#include <sndfile.h>

namespace vl {

namespace {

// The file's samples as interleaved 32-bit floats, decoded as the sink pulls them.
class SoundStream final : public QIODevice {
public:
    SoundStream(SNDFILE* file, const SF_INFO& info) : m_file(file), m_channels(info.channels) {}
    ~SoundStream() override { sf_close(m_file); }

    bool rewind() {
        close();
        return sf_seek(m_file, 0, SEEK_SET) == 0 && open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 frameBytes = qint64(m_channels) * qint64(sizeof(float));
        const sf_count_t frames =
            sf_readf_float(m_file, reinterpret_cast<float*>(data), maxSize / frameBytes);
        return frames > 0 ? frames * frameBytes : 0;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SNDFILE* m_file;
    int m_channels;
};

} // namespace

struct AudioPlayer::Output {
    std::unique_ptr<SoundStream> stream;
    std::unique_ptr<QAudioSink> sink;
};

std::unique_ptr<AudioPlayer> AudioPlayer::open(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return nullptr;
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        sf_close(file);
        return nullptr;
    }
    const double duration = double(info.frames) / double(info.samplerate);

    std::unique_ptr<Output> output;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(info.samplerate);
    format.setChannelCount(info.channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isNull() && device.isFormatSupported(format)) {
        output = std::make_unique<Output>();
        output->stream = std::make_unique<SoundStream>(file, info);
        output->sink = std::make_unique<QAudioSink>(device, format);
    } else {
        sf_close(file);
    }
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(duration, std::move(output)));
}

AudioPlayer::AudioPlayer(double duration, std::unique_ptr<Output> output)
    : m_duration(duration), m_output(std::move(output)) {}

AudioPlayer::~AudioPlayer() {
    if (m_output && m_output->sink) m_output->sink->stop();
}

void AudioPlayer::play() {
    m_started = true;
    m_stopped = false;
    m_startedAt = Clock::current().now();
    if (m_output && m_output->stream->rewind()) m_output->sink->start(m_output->stream.get());
}

void AudioPlayer::stop() {
    m_stopped = true;
    if (m_output && m_output->sink) m_output->sink->stop();
}

bool AudioPlayer::isPlaying() const {
    return m_started && !m_stopped && Clock::current().now() < m_startedAt + m_duration;
}

bool AudioPlayer::audible() const {
    return m_output && m_output->sink;
}

} // namespace vl

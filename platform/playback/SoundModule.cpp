// The module "vl_sound": the audio file decoded by libsndfile and played by Qt Multimedia's sink,
// for `AudioPlayer`.
#include "AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

#include <sndfile.h>

namespace {

// The file's samples as interleaved 32-bit floats, decoded as the sink pulls them.
class SoundStream final : public QIODevice {
public:
    // Takes over the open file and closes it on destruction.
    SoundStream(SNDFILE* file, const SF_INFO& info) : m_file(file), m_channels(info.channels) {}
    ~SoundStream() override { sf_close(m_file); }

    // Closing first ends the previous run of reading; on a stream not yet opened it does nothing.
    // The seek then puts the decoder back on frame 0.
    bool rewind() {
        close();
        return sf_seek(m_file, 0, SEEK_SET) == 0 && open(QIODevice::ReadOnly);
    }

protected:
    // Hands out whole frames only, so the channels stay aligned: with 2 channels a frame is 8
    // bytes, and a request for 4100 bytes gives at most 512 frames, 4096 bytes. The end of the
    // file or a decoding error gives 0.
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

class SinkOutput final : public vl::AudioPlayer::Output {
public:
    SinkOutput(SNDFILE* file, const SF_INFO& info, const QAudioDevice& device, const QAudioFormat& format)
        : m_stream(file, info), m_sink(device, format) {}
    ~SinkOutput() override { m_sink.stop(); }
    void start() override {
        if (m_stream.rewind()) m_sink.start(&m_stream);
    }
    void stop() override { m_sink.stop(); }

private:
    // Declared before the sink, so it is destroyed after it: the sink pulls from this stream.
    SoundStream m_stream;
    QAudioSink m_sink;
};

} // namespace

extern "C" Q_DECL_EXPORT bool vlOpenSound(const QString& path, double* duration,
                                          std::unique_ptr<vl::AudioPlayer::Output>* output) {
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return false;
    // The rate divides below, so it must be positive. Zero frames pass and give a duration of 0;
    // 88200 frames at 44100 give 2 seconds.
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        sf_close(file);
        return false;
    }
    *duration = double(info.frames) / double(info.samplerate);

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(info.samplerate);
    format.setChannelCount(info.channels);
    // Must match the floats that the stream's `readData` writes.
    format.setSampleFormat(QAudioFormat::Float);
    // The output takes the file over; without one it is closed here. The answer is true either
    // way, since the duration is enough for a silent player.
    if (!device.isNull() && device.isFormatSupported(format))
        *output = std::make_unique<SinkOutput>(file, info, device, format);
    else
        sf_close(file);
    return true;
}

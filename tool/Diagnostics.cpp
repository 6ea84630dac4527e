/*
 * Offers two checks of the audio path and the text helpers that report them. selfTest() renders
 * the built-in synth offline, so it needs no audio device, and logs the peak it reached.
 * realtimeProbe() runs a given player on a live engine with its state loaded, then tries notes and
 * channels until a tap measures a sound. The state is logged through tailles(), which shortens
 * what descriptionDe() prints. Engine errors leave both checks as MeasureError exceptions.
 */
#include "Diagnostics.h"

#include "MeasureError.h"
#include "MeasuringRun.h"
#include "VelmorMesure.h"
#include "audio/AudioEngine.h"
#include "audio/BuiltinSynth.h"
#include "audio/WindowModule.h"

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <mutex>
#include <set>

namespace vl {

namespace {

// Shifts each line but the first, which the caller places itself. Nested values pass through here
// once per level, so their depth adds up to four spaces each.
QString indent(const QString& text) {
    QString out = text;
    out.replace(u'\n', QStringLiteral("\n    "));
    return out;
}

} // namespace

QString floatText(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // The shortest form of a whole number has no decimal point, so 1 becomes "1.0"; 0.5, exponent
    // forms, infinities and NaN stay as they are.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

// Recurses through containers: array items are separated by commas, while each dictionary entry
// ends in a semicolon. An array of 1 and 2 under key a opens with "a = (", puts the numbers eight
// spaces in, and closes with ");" four spaces in.
QString descriptionDe(const PlistValue& value) {
    switch (value.type()) {
    case PlistValue::Type::String:
        return value.toString();
    case PlistValue::Type::Integer:
        // Unsigned values take their own path because those above the signed 64-bit maximum would
        // print as negative.
        return value.isUnsigned() ? QString::number(value.toUInt64()) : QString::number(value.toInt64());
    case PlistValue::Type::Real:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case PlistValue::Type::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case PlistValue::Type::Date:
        return value.toDate().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case PlistValue::Type::Data:
        // Only the length is printed, so a large binary state does not flood the console.
        return QStringLiteral("{length = %1}").arg(value.toData().size());
    case PlistValue::Type::Array: {
        QStringList items;
        for (const auto& item : value.toArray())
            items << QStringLiteral("    ") + indent(descriptionDe(item));
        return items.isEmpty()
                   ? QStringLiteral("(\n)")
                   : QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
    }
    case PlistValue::Type::Dictionary: {
        QString text = QStringLiteral("{\n");
        for (const auto& [key, item] : value.toDictionary())
            text += QStringLiteral("    ") + key + QStringLiteral(" = ") + indent(descriptionDe(item)) +
                    QStringLiteral(";\n");
        return text + u'}';
    }
    case PlistValue::Type::Uid:
        return QStringLiteral("<CFKeyedArchiverUID>{value = %1}").arg(value.toUid());
    case PlistValue::Type::Null:
        break;
    }
    return QStringLiteral("<null>");
}

// Makes a one-line summary for comparing two states: a 2048-byte blob under key x shows as "x=2048
// o", and other values are cut to 30 characters.
QString tailles(const PlistValue::Dictionary& state) {
    QStringList entries;
    for (const auto& [key, value] : state) {
        if (value.type() == PlistValue::Type::Data)
            entries << key + u'=' + QString::number(value.toData().size()) + QStringLiteral(" o");
        else
            entries << key + u'=' + descriptionDe(value).left(30);
    }
    return entries.join(QStringLiteral(", "));
}

void VelmorMesure::selfTest() {
    MeasureEnv& env = MeasureEnv::current();
    const auto node = instancier(BuiltinSynth::description, false);
    AudioEngine engine(*env.timeline, env.engine);
    engine.attach(node);
    const auto format = AudioFormat::standard(48000, 2);
    if (auto error = engine.connectToMainMixer(node, *format)) throw MeasureError::fromAudio(*error);
    // Manual rendering is enabled before start(), so the engine advances only when renderOffline()
    // is called.
    if (auto error = engine.enableManualRenderingMode(*format, 256)) throw MeasureError::fromAudio(*error);
    if (auto error = engine.start()) throw MeasureError::fromAudio(*error);

    PcmBuffer buffer(*engine.manualRenderingFormat(), 256);
    const auto schedule = node->auAudioUnit().scheduleMidiEventBlock();
    if (!schedule) {
        log(QStringLiteral("test : pas de MIDI"));
        return;
    }
    const std::uint8_t noteOn[3] = {0x90, 60, 100};
    schedule(AudioUnit::eventSampleTimeImmediate, 0, noteOn);

    // A set keeps each status once and in order, so 200 renders give a short list.
    std::set<int> statuses;
    float peak = 0;
    // 200 blocks of 256 frames make 51200 frames, a little over one second at 48 kHz, during which
    // the note is held.
    for (int i = 0; i < 200; ++i) {
        std::optional<AudioError> error;
        const auto status = engine.renderOffline(256, buffer, &error);
        statuses.insert(int(status));
        if (status == AudioEngine::ManualRenderingStatus::Error)
            throw error ? MeasureError::fromAudio(*error)
                        : MeasureError::mesure(0, QStringLiteral("rendu impossible"));
        // A render may deliver no frames without being an error; such a block leaves the peak
        // alone. Only the first channel is measured.
        if (buffer.frameLength() > 0) {
            const float* first = buffer.floatChannelData()[0];
            for (int f = 0; f < buffer.frameLength(); ++f)
                peak = std::max(peak, std::fabs(first[f]));
        }
    }
    engine.stop();
    QStringList list;
    for (int s : statuses)
        list << QString::number(s);
    log(QStringLiteral("test synthé Apple : niveau max ") + floatText(peak) +
        QStringLiteral(", statuts de rendu [") + list.join(QStringLiteral(", ")) + u']');
}

void VelmorMesure::realtimeProbe(const std::shared_ptr<AudioUnitNode>& node,
                                 const PlistValue::Dictionary& state) {
    MeasureEnv& env = MeasureEnv::current();
    AudioEngine engine(*env.timeline, env.engine);
    engine.attach(node);
    const double rate = engine.outputFormat(0).sampleRate;
    const auto format = AudioFormat::standard(rate, 2);
    if (!format)
        throw MeasureError::mesure(7, QStringLiteral("pas de format stéréo possible à %1 Hz").arg(rate));
    if (auto error = engine.connectToMainMixer(node, *format)) throw MeasureError::fromAudio(*error);
    // Silences the speakers without hiding the signal: the tap sits on the player's own output,
    // ahead of the mixer.
    engine.setMainMixerOutputVolume(0);

    struct Peak {
        std::mutex lock;
        float value = 0;
    };
    // The tap holds its own reference, so the peak stays valid for as long as the callback exists.
    // The lock is needed because the callback and this method may run on different threads.
    auto peak = std::make_shared<Peak>();
    engine.installTap(node, 0, 1024, [peak](const PcmBuffer& buffer, const AudioTime&) {
        const float* const* channels = buffer.floatChannelData();
        if (!channels || buffer.format().channelCount < 1) return;
        float local = 0;
        for (int i = 0; i < buffer.frameLength(); ++i)
            local = std::max(local, std::fabs(channels[0][i]));
        std::lock_guard guard(peak->lock);
        peak->value = std::max(peak->value, local);
    });

    AudioUnit& unit = node->auAudioUnit();
    log(QStringLiteral("étape : état du patch envoyé au lecteur"));
    unit.setFullState(state);
    log(QStringLiteral("étape : démarrage du moteur audio"));
    if (auto error = engine.start()) throw MeasureError::fromAudio(*error);
    wait(1.0);
    log(QStringLiteral("étape : moteur démarré, état renvoyé"));
    // The state is sent a second time once the engine has been running for a second, and the
    // two-second wait follows before any note is played.
    unit.setFullState(state);
    wait(2.0);
    log(QStringLiteral("étape : prêt"));

    if (!node->isMidiInstrument()) {
        log(QStringLiteral("temps réel : pas un instrument MIDI"));
        return;
    }
    std::unique_ptr<ShownWindow> window;
    if (arguments().has(QStringLiteral("--fenetre"))) {
        log(QStringLiteral("étape : ouverture de la fenêtre du lecteur"));
        // Without a display, or when the player has no interface, the probe goes on with `window`
        // null, and the closing test in the loop is then skipped.
        if (!displayAvailable()) {
            log(QStringLiteral("Pas d'écran : la fenêtre du lecteur n'est pas montrée."));
        } else {
            window =
                WindowModule::openWindow(node, QStringLiteral("VelmorMesure — ") + node->name() +
                                                   QStringLiteral(" (fermer cette fenêtre arrête le test)"));
            if (!window) log(QStringLiteral("le lecteur n'a pas d'interface"));
        }
        wait(2.0);
    }

    QStringList buses;
    for (int bus = 0; bus < node->numberOfOutputs(); ++bus)
        buses << QStringLiteral("%1: %2 can.").arg(bus).arg(node->outputFormat(bus).channelCount);
    log(QStringLiteral("sorties du lecteur : %1 bus — ").arg(node->numberOfOutputs()) +
        buses.join(QStringLiteral(", ")));
    log(QStringLiteral("état envoyé : ") + tailles(state));
    log(QStringLiteral("état relu   : ") + tailles(unit.fullState()));

    constexpr int notes[] = {60, 67, 48, 72, 55};
    bool played = false;
    // Goes through 16 channels for one note before moving to the next: q = 37 plays note 48 on
    // channel index 5, logged as 6. The last 16 tries return to note 60. A try lasts 1.6 seconds,
    // so complete silence takes about two and a half minutes.
    for (int q = 0; q < 96 && !played; ++q) {
        if (window && !window->shown()) {
            log(QStringLiteral("fenêtre fermée"));
            engine.stop();
            return;
        }
        const auto channel = static_cast<std::uint8_t>(q % 16);
        const auto note = static_cast<std::uint8_t>(notes[(q / 16) % 5]);
        {
            // Clearing the peak before each note keeps an earlier, louder moment from being
            // credited to this try.
            std::lock_guard guard(peak->lock);
            peak->value = 0;
        }
        // Modulation, expression and volume are raised first, so a patch that follows these
        // controllers is not silent merely because one of them is at zero.
        node->sendController(1, 100, channel);
        node->sendController(11, 127, channel);
        node->sendController(7, 127, channel);
        node->startNote(note, 110, channel);
        wait(1.0);
        node->stopNote(note, channel);
        wait(0.6);
        float level = 0;
        {
            std::lock_guard guard(peak->lock);
            level = peak->value;
        }
        log(QString::asprintf("  temps réel, essai %d (canal %d, note %d) : niveau max %.5f", q + 1,
                              channel + 1, note, double(level)));
        // The threshold is about -66 dB relative to full scale, so faint noise is not taken for a
        // note.
        if (level > 0.0005f) {
            log(QStringLiteral("→ le lecteur JOUE (canal %1, note %2)").arg(channel + 1).arg(note));
            played = true;
        }
    }
    if (!played) log(QStringLiteral("→ silence aussi en temps réel"));
    engine.stop();
}

} // namespace vl

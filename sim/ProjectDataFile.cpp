#include "ProjectDataFile.h"

#include "ProjectDataWriter.h"

namespace vl::sim {

namespace {

constexpr std::uint32_t musicDevice = 0x61756D75; // 'aumu'
constexpr std::uint8_t instrumentStrip = 0x43;
constexpr std::uint8_t audioStrip = 0x40;

// A plug-in state as Logic stores it: a property list holding `data` under `key`.
QByteArray stateList(const char* key, const QByteArray& data) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>") +
           key + "</key><data>" + data.toBase64() + "</data></dict></plist>";
}

// A SINE player's state: its instrument's title in the metadata of its state.
QByteArray sineState(const QString& title) {
    return stateList("jucePluginState", "<SINE><META version=\"2\" name=\"" + title.toUtf8() + "\"/></SINE>");
}

bool isKontakt(const QString& instrument) {
    return instrument.toLower().startsWith(QLatin1String("kontakt"));
}

} // namespace

QByteArray projectDataFile(const std::vector<SavedTrack>& tracks) {
    constexpr std::uint64_t arrangement = 42;
    ProjectDataWriter w;
    QByteArray events;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const SavedTrack& saved = tracks[i];
        const Track& t = saved.track;
        const auto object = std::uint32_t(1000 + i);
        const auto strip = std::uint32_t(1 + i);
        const QByteArray instrument = t.instrument.name.toUtf8();
        const bool withInstrument = t.kind == TrackKind::instrument && !instrument.isEmpty();
        w.auco(strip, instrument.isEmpty() ? t.name.toUtf8() : instrument,
               t.kind == TrackKind::audio ? audioStrip : instrumentStrip);
        if (withInstrument) {
            // A Kontakt state of a strip whose instrument is another: the Kontakt instance's own record.
            if (!t.kontaktState.isEmpty() && !isKontakt(t.instrument.name))
                w.aucu(strip, {}, "Kontakt 7", 1, musicDevice, 3, stateList("vstdata", t.kontaktState));
            QByteArray state;
            if (!t.kontaktState.isEmpty() && isKontakt(t.instrument.name))
                state = stateList("vstdata", t.kontaktState);
            else if (!t.sineTitle.isEmpty())
                state = sineState(t.sineTitle);
            const QByteArray patch =
                t.patch.isEmpty() ? QByteArray() : QByteArray(1, '\0') + t.patch.toUtf8() + ".patch";
            w.aucu(strip, patch, instrument, 1, musicDevice, 2, state);
        }
        w.envi(object, t.name.toUtf8(), std::uint16_t(strip + 1));
        if (!saved.set.isEmpty()) w.genm(object, setArchive(saved.set, saved.articulations));
        for (int r = 0; r < saved.regions; ++r)
            events += ProjectDataWriter::region(object);
    }
    w.mseq(arrangement, "Arrangement");
    for (std::size_t i = 0; i < tracks.size(); ++i)
        w.trak(std::int32_t(i), std::uint32_t(1000 + i), std::uint8_t(tracks[i].track.level));
    // Region records lie on a 16-byte grid: each 24-byte record is followed by 8 bytes.
    QByteArray grid;
    for (qsizetype k = 0; k < events.size(); k += 24)
        grid += events.mid(k, 24) + QByteArray(8, '\0');
    if (!grid.isEmpty()) w.evsq(arrangement, grid);
    return w.bytes();
}

} // namespace vl::sim

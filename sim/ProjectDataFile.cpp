/*
 * Writes tracks as a Logic project data file and reads them back. projectDataFile() feeds
 * ProjectDataWriter one group of chunks per track, then the arrangement that places them.
 * loadedTracks() gathers strips, named objects and placements from the chunks, then joins them: a
 * placement names an object, and the object refers to a strip. The byte offsets read here must
 * match those that ProjectDataWriter writes.
 */
#include "ProjectDataFile.h"

#include "ProjectDataWriter.h"

#include <QHash>

#include <algorithm>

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

// Reads little-endian; out of range gives 0, so a chunk that is too short fails the comparisons in
// loadedTracks() instead of being read past its end. The casts to unsigned bytes stop values above
// 0x7F from spreading their sign.
std::uint32_t at32(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 4 > b.size()) return 0;
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t at16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) return 0;
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// The NUL-ended text at `from`, at most `length` bytes.
QString textAt(const QByteArray& b, qsizetype from, qsizetype length) {
    if (from >= b.size()) return {};
    const QByteArray part = b.mid(from, length);
    const qsizetype end = part.indexOf('\0');
    return QString::fromUtf8(end < 0 ? part : part.left(end));
}

} // namespace

std::vector<Track> loadedTracks(const QByteArray& file) {
    struct Strip {
        QString name;
        std::uint8_t type = 0;
        QString instrument;
        QString patch;
    };
    struct Named {
        QString name;
        int strip = -1;
    };
    struct Placed {
        std::int32_t position;
        std::uint32_t object;
        int level;
    };
    QHash<std::uint32_t, Strip> strips;
    QHash<std::uint32_t, Named> objects;
    std::vector<Placed> arrangement;
    for (const ChunkRead& c : readChunks(file, 24)) {
        if (c.tag == "AuCO") {
            // AuCO and AuCU both reach the strip through operator[], which creates it when needed,
            // so the two may come in either order.
            Strip& s = strips[at32(c.header, 14)];
            s.type = c.data.size() > 4 ? std::uint8_t(c.data[4]) : 0;
            s.name = textAt(c.data, 61, 59);
        } else if (c.tag == "AuCU" && at32(c.data, 136) == musicDevice && at32(c.data, 140) == 2) {
            Strip& s = strips[at32(c.header, 14)];
            s.instrument = textAt(c.data, 120, 12);
            const QByteArray start = c.data.left(120);
            const qsizetype end = start.indexOf(".patch");
            if (end > 0) {
                // The patch name runs from just after the last NUL before ".patch". For a NUL
                // followed by "Grand.patch", end is 6 and begin is 1, which gives "Grand". With no
                // NUL before it, begin is 0.
                const qsizetype begin = start.lastIndexOf('\0', end) + 1;
                s.patch = QString::fromUtf8(start.mid(begin, end - begin));
            }
        } else if (c.tag == "Envi" && c.data.size() >= 160) {
            const int length = at16(c.data, 158);
            // The chunk's key starts at header byte 6 and carries the object number in its upper
            // half, hence byte 10.
            Named& n = objects[at32(c.header, 10)];
            n.name = QString::fromUtf8(c.data.mid(160, length));
            // The reference follows the name, padded to an even length: for the five bytes of
            // "Piano" it lies at 166. It is the strip number plus one, so 0, which is also what a
            // missing reference reads as, becomes -1 for no strip.
            const std::uint16_t reference = at16(c.data, 160 + length + (length % 2));
            n.strip = int(reference) - 1;
        } else if (c.tag == "Trak" && c.data.size() > 14) {
            arrangement.push_back(
                {std::int32_t(at32(c.header, 18)), at32(c.data, 8), std::uint8_t(c.data[14])});
        }
    }
    // The order of the chunks in the file does not matter except between equal positions, where
    // the stable sort keeps it.
    std::stable_sort(arrangement.begin(), arrangement.end(),
                     [](const Placed& a, const Placed& b) { return a.position < b.position; });
    std::vector<Track> tracks;
    for (const Placed& p : arrangement) {
        const auto found = objects.constFind(p.object);
        // A placement whose object has no Envi chunk yields no track.
        if (found == objects.constEnd()) continue;
        Track t;
        t.name = found->name;
        t.level = p.level;
        if (found->strip >= 0) {
            const Strip s = strips.value(std::uint32_t(found->strip));
            t.kind = s.type == audioStrip ? TrackKind::audio : TrackKind::instrument;
            t.instrument = Plugin{s.instrument};
            t.patch = s.patch;
        }
        tracks.push_back(t);
    }
    // Needs the finished list, as each track is judged by the one after it. Levels 0, 1, 1, 0 make
    // only the first a folder stack; the last track never becomes one.
    for (std::size_t i = 0; i + 1 < tracks.size(); ++i)
        if (tracks[i + 1].level > tracks[i].level) tracks[i].kind = TrackKind::folderStack;
    return tracks;
}

QByteArray projectDataFile(const std::vector<SavedTrack>& tracks) {
    constexpr std::uint64_t arrangement = 42;
    ProjectDataWriter w;
    QByteArray events;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const SavedTrack& saved = tracks[i];
        const Track& t = saved.track;
        // Object and strip numbers come from the index so that the chunks can refer to each other:
        // the third track is object 1002 on strip 3, and its Envi chunk refers to 4, one more than
        // the strip. The Trak loop below repeats the 1000 + i and must stay in step.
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
            // A Kontakt state wins over a SINE title. With neither, the record is written without
            // a state.
            if (!t.kontaktState.isEmpty() && isKontakt(t.instrument.name))
                state = stateList("vstdata", t.kontaktState);
            else if (!t.sineTitle.isEmpty())
                state = sineState(t.sineTitle);
            // The leading NUL marks where the name begins for loadedTracks(), which searches back
            // from ".patch".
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
    // Three regions, 72 bytes of records, become 96 bytes here. The events share the arrangement's
    // key with the MSeq chunk, and without regions no EvSq chunk is written.
    for (qsizetype k = 0; k < events.size(); k += 24)
        grid += events.mid(k, 24) + QByteArray(8, '\0');
    if (!grid.isEmpty()) w.evsq(arrangement, grid);
    return w.bytes();
}

} // namespace vl::sim

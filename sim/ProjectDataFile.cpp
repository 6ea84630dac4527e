#include "ProjectDataFile.h"

#include "core/Plist.h"

namespace vl::sim {

namespace {

void le16(QByteArray& b, qsizetype at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
void le32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
void le64(QByteArray& b, qsizetype at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}

// One chunk: the tag stored reversed, the key at 6, the strip at 14, the position at 18, the size at 28.
QByteArray chunk(const char* tag, const QByteArray& data, std::uint64_t key = 0, std::uint32_t strip = 0,
                 std::int32_t position = 0) {
    QByteArray h(36, '\0');
    for (int i = 0; i < 4; ++i)
        h[i] = tag[3 - i];
    le64(h, 6, key);
    le32(h, 14, strip);
    le32(h, 18, std::uint32_t(position));
    le64(h, 28, std::uint64_t(data.size()));
    return h + data;
}

QByteArray trackName(std::uint32_t object, const QByteArray& name, std::uint16_t stripReference) {
    QByteArray d(158, '\0');
    QByteArray length(2, '\0');
    le16(length, 0, std::uint16_t(name.size()));
    d.append(length).append(name);
    if (name.size() % 2) d.append('\0');
    QByteArray reference(2, '\0');
    le16(reference, 0, stripReference);
    d.append(reference);
    while (d.size() < 163)
        d.append('\0');
    return chunk("Envi", d, std::uint64_t(object) << 32 | 0x1234);
}

QByteArray strip(std::uint32_t id, const QByteArray& name, std::uint8_t type) {
    QByteArray d(120, '\0');
    d[4] = char(type);
    d[60] = 0x20;
    for (qsizetype i = 0; i < name.size() && 61 + i < 80; ++i)
        d[61 + i] = name[i];
    return chunk("AuCO", d, 0, id);
}

// The instrument plug-in: a music device whose short name is the instrument's.
QByteArray instrument(std::uint32_t id, const QByteArray& name) {
    QByteArray d(145, '\0');
    for (qsizetype i = 0; i < name.size() && i < 12; ++i)
        d[120 + i] = name[i];
    le32(d, 136, 0x61756d75); // 'aumu'
    return chunk("AuCU", d, 0, id);
}

// The set as a keyed archive: a root dictionary with "Name" and "Articulations".
QByteArray setArchive(const QString& name, const QStringList& articulations) {
    PlistValue::Array objects{PlistValue(QStringLiteral("$null")), PlistValue()};
    auto add = [&](const PlistValue& v) {
        objects.push_back(v);
        return PlistValue::uid(objects.size() - 1);
    };
    PlistValue::Dictionary klass;
    klass[QStringLiteral("$classname")] = PlistValue("NSMutableDictionary");
    klass[QStringLiteral("$classes")] = PlistValue(PlistValue::Array{PlistValue("NSMutableDictionary")});
    const PlistValue dictClass = add(PlistValue(klass));
    auto dictionary = [&](std::vector<std::pair<QString, PlistValue>> pairs) {
        PlistValue::Array keys, values;
        for (auto& [k, v] : pairs) {
            keys.push_back(add(PlistValue(k)));
            values.push_back(v);
        }
        PlistValue::Dictionary d;
        d[QStringLiteral("NS.keys")] = PlistValue(keys);
        d[QStringLiteral("NS.objects")] = PlistValue(values);
        d[QStringLiteral("$class")] = dictClass;
        return PlistValue(d);
    };
    PlistValue::Array entries;
    for (const QString& a : articulations)
        entries.push_back(add(dictionary({{QStringLiteral("Name"), add(PlistValue(a))}})));
    PlistValue::Dictionary array;
    array[QStringLiteral("NS.objects")] = PlistValue(entries);
    array[QStringLiteral("$class")] = dictClass;
    const PlistValue arrayId = add(PlistValue(array));
    objects[1] = dictionary(
        {{QStringLiteral("Name"), add(PlistValue(name))}, {QStringLiteral("Articulations"), arrayId}});
    PlistValue::Dictionary top;
    top[QStringLiteral("root")] = PlistValue::uid(1);
    PlistValue::Dictionary archive;
    archive[QStringLiteral("$archiver")] = PlistValue("NSKeyedArchiver");
    archive[QStringLiteral("$version")] = PlistValue(100000);
    archive[QStringLiteral("$top")] = PlistValue(top);
    archive[QStringLiteral("$objects")] = PlistValue(objects);
    return writePlist(PlistValue(archive), PlistFormat::Binary);
}

QByteArray setChunk(std::uint32_t object, const QByteArray& archive) {
    QByteArray d(36, '\0');
    le32(d, 12, object);
    d.append(archive);
    while (d.size() < 65)
        d.append('\0');
    return chunk("GenM", d);
}

QByteArray region(std::uint32_t object) {
    QByteArray r(24, '\0');
    r[0] = 0x20;
    le32(r, 16, object);
    r[23] = char(0x89);
    return r;
}

} // namespace

QByteArray projectDataFile(const std::vector<SavedTrack>& tracks) {
    constexpr std::uint64_t arrangement = 42;
    QByteArray chunks;
    QByteArray events;
    QByteArray entries;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const SavedTrack& t = tracks[i];
        const auto object = std::uint32_t(1000 + i);
        const auto stripId = std::uint32_t(1 + i);
        const QByteArray instrumentName = t.track.instrument.name.toUtf8();
        const std::uint8_t type = t.track.kind == TrackKind::audio ? 0x40 : 0x43;
        chunks += strip(stripId, instrumentName.isEmpty() ? t.track.name.toUtf8() : instrumentName, type);
        if (t.track.kind == TrackKind::instrument && !instrumentName.isEmpty())
            chunks += instrument(stripId, instrumentName);
        chunks += trackName(object, t.track.name.toUtf8(), std::uint16_t(stripId + 1));
        if (!t.set.isEmpty()) chunks += setChunk(object, setArchive(t.set, t.articulations));
        for (int r = 0; r < t.regions; ++r)
            events += region(object);
        QByteArray entry(58, '\0');
        le32(entry, 8, object);
        entry[14] = char(t.track.level);
        entries += chunk("Trak", entry, 0, 0, std::int32_t(i));
    }
    QByteArray sequence("\x2e\x03\x41\x00\x00\x00\x00\x00\x05\x00", 10);
    sequence.append("Arrangement").append(QByteArray(40, '\0'));
    chunks += chunk("MSeq", sequence, arrangement);
    chunks += entries;
    if (!events.isEmpty()) chunks += chunk("EvSq", events, arrangement);

    QByteArray file(24, '\0');
    file[0] = 0x23;
    file[1] = 0x47;
    QByteArray song(36, '\0');
    song[0] = 'g', song[1] = 'n', song[2] = 'o', song[3] = 'S';
    le64(song, 28, 32);
    file.append(song).append(QByteArray(32, '\x11'));
    file.append(chunks);
    le64(file, 16, std::uint64_t(file.size() - 24));
    return file;
}

} // namespace vl::sim

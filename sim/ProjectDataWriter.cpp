/*
 * Builds project data byte by byte and splits it into chunks again. Each chunk method lays out its
 * data at fixed offsets and passes it to chunk(), which puts a 36-byte header before it and
 * appends both to m_chunks; bytes() then adds the file header. readChunks() undoes that framing,
 * so both sides must agree on the header. setArchive() makes the keyed archive that a GenM chunk
 * carries, and the file functions at the end put bytes on disk.
 */
#include "ProjectDataWriter.h"

#include "core/AtomicWrite.h"
#include "core/Plist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vl::sim {

// The low byte comes first: 0x1234 is stored as 34 12. The array must already reach past the last
// byte written, here and in the wider variants.
void ProjectDataWriter::le16(QByteArray& b, qsizetype at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
void ProjectDataWriter::le32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
void ProjectDataWriter::le64(QByteArray& b, qsizetype at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
std::uint64_t ProjectDataWriter::read64(const QByteArray& b, qsizetype at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

// The header holds the key at 6, the strip at 14, the position at 18 and the data's length at 28.
// A given size replaces the real length, so a header can claim more or less than follows.
ProjectDataWriter& ProjectDataWriter::chunk(const char* tag, const QByteArray& data, Header e,
                                            std::optional<std::int64_t> size) {
    QByteArray h(36, '\0');
    // The tag is stored backwards: "EvSq" becomes "qSvE", and readChunks() turns it round again.
    for (int i = 0; i < 4; ++i)
        h[i] = tag[3 - i];
    le64(h, 6, e.key);
    le32(h, 14, e.strip);
    le32(h, 18, std::uint32_t(e.position));
    le64(h, 28, std::uint64_t(size.value_or(data.size())));
    m_chunks.append(h).append(data);
    return *this;
}

ProjectDataWriter& ProjectDataWriter::envi(std::uint32_t object, const QByteArray& name,
                                           std::optional<std::uint16_t> reference,
                                           std::optional<int> length) {
    // Filler up to byte 158, where the length stands; the name follows at 160. The reference must
    // start at an even offset, hence the padding after an odd name.
    QByteArray d(158, 'e');
    QByteArray l(2, '\0');
    le16(l, 0, std::uint16_t(length.value_or(int(name.size()))));
    d.append(l).append(name);
    if (name.size() % 2) d.append('\0');
    if (reference) {
        QByteArray r(2, '\0');
        le16(r, 0, *reference);
        d.append(r);
    }
    while (d.size() < 163)
        d.append('\0');
    // The object goes into the upper half of the key, which is where loadedTracks() looks for it.
    return chunk("Envi", d, Header{std::uint64_t(object) << 32 | 0x1234});
}

ProjectDataWriter& ProjectDataWriter::auco(std::uint32_t strip, const QByteArray& name, std::uint8_t type,
                                           std::uint8_t flags, int size) {
    QByteArray d(size, '\0');
    // Each field is written only if the requested size has room for it, so a short chunk can be
    // made without writing past its end.
    if (size > 4) d[4] = char(type);
    if (size > 60) d[60] = 0x20;
    for (qsizetype i = 0; i < name.size() && 61 + i < size; ++i)
        d[61 + i] = name[i];
    // Written after the name, so byte 81 holds the flags however long the name is.
    if (size > 81) d[81] = char(flags);
    return chunk("AuCO", d, Header{0, strip, 0});
}

ProjectDataWriter& ProjectDataWriter::aucu(std::uint32_t strip, const QByteArray& start,
                                           const QByteArray& shortName, std::uint32_t manufacturer,
                                           std::uint32_t type, std::uint32_t subtype,
                                           const QByteArray& rest) {
    QByteArray d(145, '\0');
    // An overlong start makes the array grow, so it is cut back to 145 bytes; the rest must begin
    // exactly there. The short name and the three codes come afterwards and overwrite whatever
    // start left from byte 120 on.
    d.replace(0, start.size(), start);
    d.truncate(145);
    for (qsizetype i = 0; i < shortName.size() && i < 12; ++i)
        d[120 + i] = shortName[i];
    le32(d, 132, manufacturer);
    le32(d, 136, type);
    le32(d, 140, subtype);
    d.append(rest);
    return chunk("AuCU", d, Header{0, strip, 0});
}

// The offset must be at least 16, as the object number takes bytes 12 to 15. The archive begins
// right at the offset, and short data is filled up to 65 bytes.
ProjectDataWriter& ProjectDataWriter::genm(std::uint32_t object, const QByteArray& archive, int offset) {
    QByteArray d(offset, '\0');
    le32(d, 12, object);
    d.append(archive);
    while (d.size() < 65)
        d.append('\0');
    return chunk("GenM", d);
}

ProjectDataWriter& ProjectDataWriter::mseq(std::uint64_t key, const QByteArray& name) {
    // The length is given because the literal contains NULs, at the first of which it would
    // otherwise end.
    QByteArray d("\x2e\x03\x41\x00\x00\x00\x00\x00\x05\x00", 10);
    d.append(name).append(QByteArray(40, '\0'));
    return chunk("MSeq", d, Header{key});
}

ProjectDataWriter& ProjectDataWriter::evsq(std::uint64_t key, const QByteArray& events) {
    return chunk("EvSq", events, Header{key});
}

ProjectDataWriter& ProjectDataWriter::trak(std::int32_t position, std::uint32_t object, std::uint8_t level,
                                           std::uint8_t flags, int size) {
    QByteArray d(size, '\0');
    if (size > 3) d[3] = char(flags);
    if (size >= 12) le32(d, 8, object);
    if (size > 14) d[14] = char(level);
    return chunk("Trak", d, Header{0, 0, position});
}

ProjectDataWriter& ProjectDataWriter::withoutSong() {
    m_song = false;
    return *this;
}

ProjectDataWriter& ProjectDataWriter::withoutLength() {
    m_length = false;
    return *this;
}

QByteArray ProjectDataWriter::bytes() const {
    QByteArray f(24, '\0');
    f[0] = 0x23;
    f[1] = 0x47;
    // Both switches are read only here, so withoutSong() and withoutLength() may be called before
    // or after the chunks are added.
    if (m_song) {
        QByteArray h(36, '\0');
        h[0] = 'g', h[1] = 'n', h[2] = 'o', h[3] = 'S';
        QByteArray d(32, '\x11');
        le64(h, 28, std::uint64_t(d.size()));
        f.append(h).append(d);
    }
    f.append(m_chunks);
    // Filled in last, when the size is known, and without the 24 bytes of this header: the song
    // chunk alone, 36 and 32 bytes, gives 68. Without it the field stays 0.
    if (m_length) le64(f, 16, std::uint64_t(f.size() - 24));
    return f;
}

// Returns the path of the package folder, not of the data file inside it, and throws if that file
// cannot be written.
QString ProjectDataWriter::package(const QString& folder, const QString& name) const {
    const QString p = QDir(folder).filePath(name + QStringLiteral(".logicx"));
    if (!writeFile(p + QStringLiteral("/Alternatives/000/ProjectData"), bytes()))
        throw std::runtime_error("cannot write the project data in " + p.toStdString());
    return p;
}

QByteArray ProjectDataWriter::region(std::uint32_t object, std::uint8_t first, std::uint8_t last) {
    QByteArray r(24, '\0');
    r[0] = char(first);
    le32(r, 16, object);
    r[23] = char(last);
    return r;
}

// Reads from offset k, which is 24 for a whole file, to skip its header. A damaged tail ends the
// reading but keeps the chunks already found.
std::vector<ChunkRead> readChunks(const QByteArray& f, qsizetype k) {
    std::vector<ChunkRead> list;
    while (f.size() - k >= 36) {
        const auto size = std::int64_t(ProjectDataWriter::read64(f, k + 28));
        // Compared by subtraction so that a huge claimed size cannot overflow: with 100 bytes
        // left, at most 64 may be data. A top bit set in the stored length shows up as a negative
        // size.
        if (size < 0 || size > f.size() - k - 36) break;
        ChunkRead c;
        for (int i = 3; i >= 0; --i)
            c.tag.append(f[k + i]);
        c.header = f.mid(k, 36);
        c.data = f.mid(k + 36, size);
        list.push_back(c);
        k += 36 + size;
    }
    return list;
}

QByteArray setArchive(const QString& name, const QStringList& articulations, bool handler) {
    // $objects: 0 "$null", 1 root, then the set (when nested), strings, entries and classes.
    PlistValue::Array objects{PlistValue(QStringLiteral("$null"))};
    // Stores a value and returns the reference to its place, so objects may only grow at the end;
    // inserting or removing would shift every reference made so far.
    auto add = [&](const PlistValue& v) {
        objects.push_back(v);
        return PlistValue::uid(objects.size() - 1);
    };
    auto klass = [&](const char* className) {
        PlistValue::Dictionary c;
        c[QStringLiteral("$classname")] = PlistValue(className);
        c[QStringLiteral("$classes")] =
            PlistValue(PlistValue::Array{PlistValue(className), PlistValue("NSObject")});
        return add(PlistValue(c));
    };
    // Stores the keys as objects but not the dictionary itself; the caller adds it or puts it in
    // the root's place. Values have to be references or plain numbers already.
    auto dictionary = [&](std::vector<std::pair<QString, PlistValue>> pairs, const PlistValue& c) {
        PlistValue::Array keys, values;
        for (auto& [k, v] : pairs) {
            keys.push_back(add(PlistValue(k)));
            values.push_back(v);
        }
        PlistValue::Dictionary d;
        d[QStringLiteral("NS.keys")] = PlistValue(keys);
        d[QStringLiteral("NS.objects")] = PlistValue(values);
        d[QStringLiteral("$class")] = c;
        return d;
    };

    // Holds index 1, to which $top points, while the objects it refers to are still being added.
    objects.push_back(PlistValue()); // root, filled in last
    const PlistValue dictClass = klass("NSMutableDictionary");
    const PlistValue arrayClass = klass("NSMutableArray");
    PlistValue::Array entries;
    for (const QString& n : articulations) {
        std::vector<std::pair<QString, PlistValue>> pairs;
        if (!n.isEmpty()) pairs.emplace_back(QStringLiteral("Name"), add(PlistValue(n)));
        // The ID is the articulation's index, counting from 0 and stored in place. An articulation
        // without a name still gets an entry, so the IDs of those after it do not shift.
        pairs.emplace_back(QStringLiteral("ID"), PlistValue(int(entries.size())));
        entries.push_back(add(PlistValue(dictionary(pairs, dictClass))));
    }
    PlistValue::Dictionary array;
    array[QStringLiteral("NS.objects")] = PlistValue(entries);
    array[QStringLiteral("$class")] = arrayClass;
    const PlistValue arrayId = add(PlistValue(array));
    PlistValue::Dictionary set = dictionary(
        {{QStringLiteral("Name"), add(PlistValue(name))}, {QStringLiteral("Articulations"), arrayId}},
        dictClass);
    if (handler) {
        const PlistValue setId = add(PlistValue(set));
        // dictionary() makes objects grow and may move it in memory. This works because an
        // assignment evaluates its right side before it looks up objects[1], as C++17 guarantees.
        objects[1] = PlistValue(dictionary({{QStringLiteral("ArticulationHandler"), setId}}, dictClass));
    } else {
        objects[1] = PlistValue(set);
    }

    PlistValue::Dictionary top;
    top[QStringLiteral("root")] = PlistValue::uid(1);
    PlistValue::Dictionary archive;
    archive[QStringLiteral("$archiver")] = PlistValue("NSKeyedArchiver");
    archive[QStringLiteral("$version")] = PlistValue(100000);
    archive[QStringLiteral("$top")] = PlistValue(top);
    archive[QStringLiteral("$objects")] = PlistValue(objects);
    return writePlist(PlistValue(archive), PlistFormat::Binary);
}

// Creates the missing folders and replaces an existing file. A folder that cannot be made shows up
// as a failure to open.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// True also when the file already held the bytes and nothing was written.
bool writeFileIfChanged(const QString& path, const QByteArray& bytes) {
    return fileHolds(path, bytes) || writeFile(path, bytes);
}

} // namespace vl::sim

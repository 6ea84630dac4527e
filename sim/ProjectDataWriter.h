#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vl::sim {

// The fields of a chunk's header that a writer sets.
struct ChunkHeader {
    std::uint64_t key = 0;     // bytes 6 to 13 (a track's object id lies in bytes 10 to 13)
    std::uint32_t strip = 0;   // bytes 14 to 17
    std::int32_t position = 0; // bytes 18 to 21
};

// Writes Logic's project data file chunk by chunk, in the current layout (58-byte track entries).
// It shares no code with the program's reader and writers, so that tests may check them against it;
// it writes damaged files as readily as sound ones.
class ProjectDataWriter {
public:
    using Header = ChunkHeader;

    // `tag` as written in text ("Envi"); it is stored reversed. `size` overrides the size field.
    ProjectDataWriter& chunk(const char* tag, const QByteArray& data, Header header = {},
                             std::optional<std::int64_t> size = std::nullopt);
    // A track name chunk of at least 163 data bytes: the name at 160 (length at 158), a padding
    // byte when odd, then the strip reference (strip id + 1, 0 for none) unless `reference` is empty.
    ProjectDataWriter& envi(std::uint32_t object, const QByteArray& name,
                            std::optional<std::uint16_t> reference, std::optional<int> length = std::nullopt);
    // A strip record: type at 4, 0x20 at 60 and the name from 61 (NUL-ended), flags at 81.
    ProjectDataWriter& auco(std::uint32_t strip, const QByteArray& name, std::uint8_t type,
                            std::uint8_t flags = 0, int size = 120);
    // A plug-in chunk: `start` at 0 (cut at 145 bytes), the short name at 120, the codes at 132
    // (manufacturer), 136 (type) and 140 (subtype), `rest` from 145.
    ProjectDataWriter& aucu(std::uint32_t strip, const QByteArray& start, const QByteArray& shortName,
                            std::uint32_t manufacturer, std::uint32_t type, std::uint32_t subtype,
                            const QByteArray& rest = {});
    // An object's keyed archive, `offset` bytes into the chunk's data.
    ProjectDataWriter& genm(std::uint32_t object, const QByteArray& archive, int offset = 36);
    ProjectDataWriter& mseq(std::uint64_t key, const QByteArray& name);
    ProjectDataWriter& evsq(std::uint64_t key, const QByteArray& events);
    ProjectDataWriter& trak(std::int32_t position, std::uint32_t object, std::uint8_t level = 0,
                            std::uint8_t flags = 0, int size = 58);

    // Without the leading "gnoS" chunk.
    ProjectDataWriter& withoutSong();
    // Offset 16 left at zero instead of the length minus 24.
    ProjectDataWriter& withoutLength();

    QByteArray bytes() const;
    // Writes `folder`/`name`.logicx/Alternatives/000/ProjectData, creating the folders; returns the
    // package's path. Throws std::runtime_error when the file cannot be written.
    QString package(const QString& folder, const QString& name = QStringLiteral("Essai")) const;

    // A region record of 24 bytes for the events chunk.
    static QByteArray region(std::uint32_t object, std::uint8_t first = 0x20, std::uint8_t last = 0x89);

    static void le16(QByteArray& b, qsizetype at, std::uint16_t v);
    static void le32(QByteArray& b, qsizetype at, std::uint32_t v);
    static void le64(QByteArray& b, qsizetype at, std::uint64_t v);
    static std::uint64_t read64(const QByteArray& b, qsizetype at);

private:
    QByteArray m_chunks;
    bool m_song = true;
    bool m_length = true;
};

// One chunk of a file as a reader outside the program sees it.
struct ChunkRead {
    QByteArray tag; // in text order
    QByteArray header;
    QByteArray data;
};
// The chunks of `file` from offset `from` until the bytes run out or a size is impossible.
std::vector<ChunkRead> readChunks(const QByteArray& file, qsizetype from);

// An articulation set as Logic archives it (a keyed archive, binary property list): a root
// dictionary holding "Name" and "Articulations" (dictionaries with "Name" and "ID"), optionally
// under "ArticulationHandler". An empty entry of `articulations` stands for a dictionary without "Name".
QByteArray setArchive(const QString& name, const QStringList& articulations, bool handler = false);

// Writes `bytes` to `path`, creating its folders; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);
// As `writeFile`, except that a file already holding exactly `bytes` is left alone, its dates kept.
bool writeFileIfChanged(const QString& path, const QByteArray& bytes);

} // namespace vl::sim

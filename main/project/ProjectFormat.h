#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <bit>
#include <cstdint>
#include <cstring>

namespace vl::format {

// The layout of Logic's project data file, shared by the reader and the writers: every tag,
// offset and size of the format is here. Every read takes the bounds it may touch; callers check
// those bounds against the chunk's data end first.

// --- The file ---
// The first chunk is the first "Song" within `songWindow` bytes, else at `defaultFirstChunk`.
inline constexpr qint64 defaultFirstChunk = 24;
inline constexpr qint64 songWindow = 4096;
// Offset 16 holds the file's length minus 24 (an 8-byte field), when the writer keeps it.
inline constexpr qint64 lengthAt = 16;
inline constexpr qint64 lengthBase = 24;

// --- A chunk: a 36-byte header, then its data ---
inline constexpr qint64 headerSize = 36;
inline constexpr qint64 keyAt = 6;       // 8 bytes: the sequence key
inline constexpr qint64 objectAt = 10;   // 4 bytes: the object id (of a track in Envi)
inline constexpr qint64 stripAt = 14;    // 4 bytes: the strip id (AuCO, AuCU)
inline constexpr qint64 positionAt = 18; // 4 bytes, signed: the track position (Trak)
inline constexpr qint64 sizeAt = 28;     // 8 bytes, signed: the data size

// Tags as the file stores them: the four letters in reverse order.
inline constexpr char tagSong[4] = {'g', 'n', 'o', 'S'};
inline constexpr char tagEnvi[4] = {'i', 'v', 'n', 'E'};
inline constexpr char tagAuCO[4] = {'O', 'C', 'u', 'A'};
inline constexpr char tagAuCU[4] = {'U', 'C', 'u', 'A'};
inline constexpr char tagGenM[4] = {'M', 'n', 'e', 'G'};
inline constexpr char tagMSeq[4] = {'q', 'e', 'S', 'M'};
inline constexpr char tagEvSq[4] = {'q', 'S', 'v', 'E'};
inline constexpr char tagTrak[4] = {'k', 'a', 'r', 'T'};
// A tag as the little-endian 32-bit word of its four bytes, for one comparison per tag.
constexpr std::uint32_t tagWord(const char (&tag)[4]) {
    return std::uint32_t(std::uint8_t(tag[0])) | std::uint32_t(std::uint8_t(tag[1])) << 8 |
           std::uint32_t(std::uint8_t(tag[2])) << 16 | std::uint32_t(std::uint8_t(tag[3])) << 24;
}

// Offsets below are within a chunk's data.

// Envi, a track's name: its length (2 bytes) at 158, the UTF-8 name at 160, a padding byte when
// the length is odd, then the strip reference (2 bytes: strip id + 1, 0 for none).
namespace envi {
inline constexpr qint64 minSize = 163;
inline constexpr qint64 nameLengthAt = 158;
inline constexpr qint64 nameAt = 160;
inline constexpr int maxNameLength = 199;
// The longest name the writers store, in bytes.
inline constexpr qint64 maxWrittenNameLength = 190;
} // namespace envi

// AuCO, a channel strip record: its type at 4 (0x43 software instrument, 0x40 audio), a name of at
// most 31 bytes at 61 (NUL-ended) when byte 60 is 0x20, its flags at 81.
namespace auco {
inline constexpr qint64 typeAt = 4;
inline constexpr qint64 nameMarkerAt = 60;
inline constexpr std::uint8_t nameMarker = 0x20;
inline constexpr qint64 nameAt = 61;
inline constexpr qint64 maxNameLength = 31;
inline constexpr qint64 flagsAt = 81;
inline constexpr std::uint8_t deactivated = 0x02;
inline constexpr qint64 minSizeForName = 81;
inline constexpr qint64 minSizeForFlags = 83;
} // namespace auco

// AuCU, a plug-in chunk of a strip: a patch name ending in ".patch" within its first 400 bytes; for
// an instrument, a short name (12 bytes) at 120 and the component codes at 132 (manufacturer), 136
// (type, "aumu") and 140 (subtype), then the plug-in's state.
namespace aucu {
inline constexpr qint64 minSize = 41;
inline constexpr qint64 patchWindow = 400;
inline constexpr qint64 shortNameAt = 120;
inline constexpr qint64 shortNameLength = 12;
inline constexpr qint64 manufacturerAt = 132;
inline constexpr qint64 typeAt = 136;
inline constexpr qint64 subtypeAt = 140;
inline constexpr qint64 minInstrumentSize = 145;
inline constexpr std::uint32_t musicDevice = 0x61756D75; // "aumu"
// States this large are not searched for a sample player's title.
inline constexpr qint64 maxTitleSearch = 8000000;
} // namespace aucu

// GenM: a keyed archive from "bplist00" (within the first 200 bytes) to the chunk's end, of the
// object whose id is at 12.
namespace genm {
inline constexpr qint64 minSize = 65;
inline constexpr qint64 objectAt = 12;
inline constexpr qint64 archiveWindow = 200;
} // namespace genm

// MSeq, a sequence: its name is the first run of printable ASCII within its first 400 bytes.
namespace mseq {
inline constexpr qint64 nameWindow = 400;
} // namespace mseq

// Trak, a track entry of the sequence before it: 58 bytes, flags at 3, object id at 8, level at 14.
namespace trak {
inline constexpr qint64 size = 58;
inline constexpr qint64 flagsAt = 3;
inline constexpr std::uint8_t hidden = 0x04;
inline constexpr qint64 objectAt = 8;
inline constexpr qint64 levelAt = 14;
} // namespace trak

// EvSq, the events of the sequence with the same key: region records of 24 bytes every 16 bytes,
// whose byte 0 is 0x20 or 0x24, bytes 1 to 3 zero, byte 23 0x89, and object id at 16.
namespace evsq {
inline constexpr qint64 regionSize = 24;
inline constexpr qint64 regionStep = 16;
inline constexpr std::uint32_t regionStartMask = 0xFFFFFFFBu; // over bytes 0 to 3
inline constexpr std::uint32_t regionStart = 0x20;
inline constexpr qint64 regionObjectAt = 16;
inline constexpr qint64 regionEndAt = 23;
inline constexpr std::uint8_t regionEnd = 0x89;
} // namespace evsq

// Little-endian reads of unaligned fields (single loads on little-endian machines).
template <typename T> inline T readLe(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 2)
            v = T(__builtin_bswap16(v));
        else if constexpr (sizeof(T) == 4)
            v = T(__builtin_bswap32(v));
        else
            v = T(__builtin_bswap64(v));
    }
    return v;
}
inline std::uint16_t u16(const char* p) {
    return readLe<std::uint16_t>(p);
}
inline std::uint32_t u32(const char* p) {
    return readLe<std::uint32_t>(p);
}
inline std::uint64_t u64(const char* p) {
    return readLe<std::uint64_t>(p);
}
inline std::int32_t i32(const char* p) {
    return std::int32_t(u32(p));
}
inline std::int64_t i64(const char* p) {
    return std::int64_t(u64(p));
}

inline void writeI64(char* p, std::int64_t value) {
    auto v = std::uint64_t(value);
    for (int i = 0; i < 8; ++i, v >>= 8)
        p[i] = char(v & 0xFF);
}

// One chunk: a header at `start`, then `size` data bytes, all inside the file.
struct Chunk {
    qint64 start = 0;
    qint64 size = 0;
    const char* header = nullptr;

    const char* data() const { return header + headerSize; }
    qint64 dataStart() const { return start + headerSize; }
    qint64 end() const { return start + headerSize + size; }
    bool is(const char (&tag)[4]) const { return std::memcmp(header, tag, 4) == 0; }
    // The tag as `tagWord` gives it.
    std::uint32_t tag() const { return u32(header); }
    // Object id of a track (Envi), strip id (AuCO, AuCU), track position (Trak).
    std::uint32_t object() const { return u32(header + objectAt); }
    std::uint32_t strip() const { return u32(header + stripAt); }
    std::int32_t position() const { return i32(header + positionAt); }
    // The sequence key: the 8 bytes at `keyAt`, in file order.
    std::uint64_t key() const { return u64(header + keyAt); }
};

// Where the first chunk starts.
qint64 firstChunk(QByteArrayView file);

// Why a walk ended.
enum class WalkEnd {
    End,     // fewer than 36 bytes remain (the normal end when the last chunk ends at the file's end)
    BadSize, // a negative size, or data that would pass the end of the file
    BadTag,  // (reader only) a tag character that is not a letter
};

// Whether the four bytes of a tag are all letters, or one of them is not ASCII: the four tested at
// once. A byte b <= 0x7F is a letter when b | 0x20 lies in 'a'..'z', that is when adding 0x1F sets
// its high bit and adding 0x05 does not; neither sum carries into the next byte.
constexpr bool tagOfLettersOrNotAscii(std::uint32_t tag) {
    if (tag & 0x80808080u) return true;
    const std::uint32_t lower = tag | 0x20202020u;
    return ((lower + 0x1F1F1F1Fu) & ~(lower + 0x05050505u) & 0x80808080u) == 0x80808080u;
}

// Walks the chunks from the first one, calling `visit(const Chunk&)` for each. It reads only the
// headers: a chunk's data is touched by `visit` alone. `lettersOnly`: the reader's rule that stops
// at a tag holding a character that is not a letter. `end` receives the offset at which the walk
// stopped.
template <typename F> WalkEnd walk(QByteArrayView file, bool lettersOnly, F&& visit, qint64* end = nullptr) {
    const qint64 n = file.size();
    qint64 k = firstChunk(file);
    WalkEnd reason = WalkEnd::End;
    while (true) {
        if (k > n || n - k < headerSize) break;
        const char* header = file.data() + k;
        const std::int64_t size = i64(header + sizeAt);
        // Compared against what remains, so a huge size cannot overflow the end offset.
        if (size < 0 || size > n - k - headerSize) {
            reason = WalkEnd::BadSize;
            break;
        }
        // A byte that is not ASCII gives an empty tag, which is skipped, not an end.
        if (lettersOnly && !tagOfLettersOrNotAscii(u32(header))) {
            reason = WalkEnd::BadTag;
            break;
        }
        visit(Chunk{k, size, header});
        k += headerSize + size;
    }
    if (end) *end = k;
    return reason;
}

} // namespace vl::format

/*
 * Converts property lists, XML or binary, to and from PlistValue trees, and turns keyed archives
 * into plain trees. Reading checks the raw bytes for nesting and NULs before libplist parses them,
 * then fromNode copies the nodes into values; writing goes back through toNode. Unsigned integers
 * and dates take a detour through hand-built binary lists, where libplist's API would lose detail.
 * Unarchiving works on a tree already read and follows its UID references under limits on depth
 * and size.
 */
#include "core/Plist.h"
#include "AtomicWrite.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <plist/plist.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace vl {

// ---- PlistValue ------------------------------------------------------------------------------------

namespace {

// One shared Null that failed lookups refer to, so that chained lookups such as v["a"]["b"] work
// when "a" is missing.
const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

// Exactly 2^63, which a double can hold. INT64_MAX cannot be held and would round up to this
// value, hence the strict upper bounds below.
constexpr double kTwoTo63 = 9223372036854775808.0;

// NaN fails both comparisons and so does not fit. Casting a double outside the range to an integer
// would be undefined.
bool fitsInt64(double d) {
    return d >= -kTwoTo63 && d < kTwoTo63;
}
bool fitsUInt64(double d) {
    return d >= 0 && d < 2 * kTwoTo63;
}

} // namespace

PlistValue PlistValue::uid(std::uint64_t u) {
    return PlistValue(UidValue{u});
}

PlistValue::Type PlistValue::type() const {
    // The numbers are the positions of the alternatives in m_value's variant: reordering them
    // there means changing this switch too.
    switch (m_value.index()) {
    case 1:
        return Type::Dictionary;
    case 2:
        return Type::Array;
    case 3:
        return Type::String;
    case 4:
        return Type::Integer;
    case 5:
        return Type::Real;
    case 6:
        return Type::Boolean;
    case 7:
        return Type::Date;
    case 8:
        return Type::Data;
    case 9:
        return Type::Uid;
    default:
        return Type::Null;
    }
}

bool PlistValue::isUnsigned() const {
    const Int* i = std::get_if<Int>(&m_value);
    return i && i->isUnsigned;
}

QString PlistValue::toString(const QString& fallback) const {
    const QString* s = std::get_if<QString>(&m_value);
    return s ? *s : fallback;
}

// Reals are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. An integer marked unsigned gives
// the fallback instead of being read as negative.
qint64 PlistValue::toInt64(qint64 fallback) const {
    if (const Int* i = std::get_if<Int>(&m_value))
        return i->isUnsigned ? fallback : static_cast<qint64>(i->bits);
    if (const double* d = std::get_if<double>(&m_value))
        return fitsInt64(*d) ? static_cast<qint64>(*d) : fallback;
    return fallback;
}

// A negative integer is stored as its 64 bits, which exceed INT64_MAX. So -1 without the unsigned
// mark gives the fallback, while the same bits with the mark give 2^64 - 1.
std::uint64_t PlistValue::toUInt64(std::uint64_t fallback) const {
    if (const Int* i = std::get_if<Int>(&m_value))
        return i->isUnsigned || i->bits <= INT64_MAX ? i->bits : fallback;
    if (const double* d = std::get_if<double>(&m_value))
        return fitsUInt64(*d) ? static_cast<std::uint64_t>(*d) : fallback;
    return fallback;
}

double PlistValue::toDouble(double fallback) const {
    if (const double* d = std::get_if<double>(&m_value)) return *d;
    // The bits of a signed integer go through qint64 first; otherwise -1 would come out as about
    // 1.8e19.
    if (const Int* i = std::get_if<Int>(&m_value))
        return i->isUnsigned ? static_cast<double>(i->bits)
                             : static_cast<double>(static_cast<qint64>(i->bits));
    return fallback;
}

bool PlistValue::toBool(bool fallback) const {
    if (const bool* b = std::get_if<bool>(&m_value)) return *b;
    if (const Int* i = std::get_if<Int>(&m_value)) return i->bits != 0;
    if (const double* d = std::get_if<double>(&m_value)) return *d != 0;
    return fallback;
}

QDateTime PlistValue::toDate() const {
    const QDateTime* d = std::get_if<QDateTime>(&m_value);
    return d ? *d : QDateTime();
}

QByteArray PlistValue::toData() const {
    const QByteArray* d = std::get_if<QByteArray>(&m_value);
    return d ? *d : QByteArray();
}

// Gives 0 for any other kind, which is also a usable UID, so check type() where the difference
// matters.
std::uint64_t PlistValue::toUid() const {
    const UidValue* u = std::get_if<UidValue>(&m_value);
    return u ? u->value : 0;
}

// Other kinds give a shared empty dictionary, so callers can loop over the result without checking
// the type.
const PlistValue::Dictionary& PlistValue::toDictionary() const {
    static const Dictionary empty;
    const Dictionary* d = std::get_if<Dictionary>(&m_value);
    return d ? *d : empty;
}

const PlistValue::Array& PlistValue::toArray() const {
    static const Array empty;
    const Array* a = std::get_if<Array>(&m_value);
    return a ? *a : empty;
}

// Turns the value into a dictionary when it is anything else, dropping what it held. Use
// toDictionary() to look without changing.
PlistValue::Dictionary& PlistValue::dictionary() {
    if (!std::holds_alternative<Dictionary>(m_value)) m_value = Dictionary();
    return std::get<Dictionary>(m_value);
}

PlistValue::Array& PlistValue::array() {
    if (!std::holds_alternative<Array>(m_value)) m_value = Array();
    return std::get<Array>(m_value);
}

// Never inserts: a missing key and a value that is no dictionary both give the shared Null. Use
// contains() to tell a missing key from a stored Null.
const PlistValue& PlistValue::operator[](const QString& key) const {
    const Dictionary* d = std::get_if<Dictionary>(&m_value);
    if (!d) return nullValue();
    auto it = d->find(key);
    return it == d->end() ? nullValue() : it->second;
}

const PlistValue& PlistValue::at(std::size_t i) const {
    const Array* a = std::get_if<Array>(&m_value);
    return a && i < a->size() ? (*a)[i] : nullValue();
}

bool PlistValue::contains(const QString& key) const {
    const Dictionary* d = std::get_if<Dictionary>(&m_value);
    return d && d->count(key);
}

// Counts entries of containers only; a string or data value gives 0 whatever its length.
std::size_t PlistValue::size() const {
    if (const Dictionary* d = std::get_if<Dictionary>(&m_value)) return d->size();
    if (const Array* a = std::get_if<Array>(&m_value)) return a->size();
    return 0;
}

// Values of different kinds are unequal even when their numbers agree: the integer 1 is not the
// real 1.0.
bool PlistValue::operator==(const PlistValue& other) const {
    return m_value == other.m_value;
}

// ---- libplist bridge -------------------------------------------------------------------------------
//
// libplist 2.2 keeps every integer as 64 bits and marks the size it reads or writes: 16 bytes for an
// unsigned value above the signed range, 8 bytes otherwise. Its API exposes neither that mark nor the
// exact date (a double of seconds since 2001-01-01, read back as a truncated int32 pair). Both are
// reached through the binary form of a lone node, which the format defines byte for byte.

namespace {

// From 1970 to 2001 there are 11,323 days of 86,400,000 ms each.
constexpr qint64 kEpoch2001Ms = 978307200000;
// Shared by the checks before parsing, by fromNode and by the unarchiver. Each of the last two
// recurses, so this also bounds their use of the stack.
constexpr int kMaxDepth = 512;
// In a binary list the high half of a marker gives the kind and the low half the size as a power
// of two: 0x14 is an integer of 2^4 = 16 bytes, 0x33 a date of 2^3 = 8.
constexpr quint8 kMarkerInt128 = 0x14;
constexpr quint8 kMarkerDate = 0x33;
const QByteArray kBinaryMagic = QByteArrayLiteral("bplist00");

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

void appendBigEndian(QByteArray& out, std::uint64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8)
        out.append(static_cast<char>((v >> shift) & 0xff));
}

// Takes at most 8 bytes, as more would push the first ones out. The bytes 01 02 give 1 * 256 + 2 =
// 258.
std::uint64_t readBigEndian(const quint8* p, int size) {
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

QByteArray toBinary(plist_t node) {
    char* out = nullptr; // libplist writes nothing unless this starts out null
    uint32_t length = 0;
    plist_to_bin(node, &out, &length);
    // The bytes are copied, so libplist's buffer can be released at once. The result is empty when
    // libplist produced nothing.
    QByteArray result(out, out ? static_cast<qsizetype>(length) : 0);
    if (out) plist_to_bin_free(out);
    return result;
}

// A node parsed from the binary form of one scalar object (its marker byte and payload).
plist_t nodeFromObject(const QByteArray& object) {
    // Builds a whole binary list around one object: magic, object, a one-byte offset table and a
    // 32-byte trailer. For a 9-byte date the object starts at 8, the table sits at 17 and the file
    // has 17 + 1 + 32 = 50 bytes.
    QByteArray bytes = kBinaryMagic + object;
    bytes.append(char(8)); // offset table: the object at offset 8
    bytes.append(QByteArray(6, 0));
    bytes.append(char(1));                     // offset size
    bytes.append(char(1));                     // reference size
    appendBigEndian(bytes, 1);                 // object count
    appendBigEndian(bytes, 0);                 // root object
    appendBigEndian(bytes, 8 + object.size()); // offset table position
    plist_t node = nullptr;
    plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &node);
    return node;
}

// The marker byte and payload of a scalar node, as libplist writes it alone.
QByteArray objectOf(plist_t node) {
    // The copy has no parent, so it is written as the root of a list of its own, wherever the node
    // sits in its tree.
    Node copy(plist_copy(node));
    const QByteArray bytes = toBinary(static_cast<plist_t>(copy.get()));
    constexpr int trailer = 32;
    if (bytes.size() < kBinaryMagic.size() + 1 + trailer || !bytes.startsWith(kBinaryMagic)) return {};
    // The offset table stays at the end of the result: with its single byte, a date gives 10 bytes
    // instead of 9. Callers must therefore read from the front and test only for a minimum size.
    return bytes.mid(kBinaryMagic.size(), bytes.size() - kBinaryMagic.size() - trailer);
}

plist_t newUnsigned(std::uint64_t bits) {
    QByteArray object(1, static_cast<char>(kMarkerInt128));
    // The upper 8 of the 16 bytes are zero, so the top bit of `bits` is not taken for a sign.
    appendBigEndian(object, 0);
    appendBigEndian(object, bits);
    return nodeFromObject(object);
}

plist_t newDate(const QDateTime& date) {
    // Divided as a double, so milliseconds survive: 1500 ms after the start of 2001 becomes 1.5.
    const double seconds = static_cast<double>(date.toMSecsSinceEpoch() - kEpoch2001Ms) / 1000.0;
    QByteArray object(1, static_cast<char>(kMarkerDate));
    appendBigEndian(object, std::bit_cast<std::uint64_t>(seconds));
    return nodeFromObject(object);
}

bool readUnsignedMark(plist_t node) {
    const QByteArray object = objectOf(node);
    return !object.isEmpty() && static_cast<quint8>(object[0]) == kMarkerInt128;
}

QDateTime readDate(plist_t node) {
    double seconds = 0;
    const QByteArray object = objectOf(node);
    // The marker and 8 bytes of payload must be there before they are read.
    if (object.size() >= 9 && static_cast<quint8>(object[0]) == kMarkerDate) {
        seconds =
            std::bit_cast<double>(readBigEndian(reinterpret_cast<const quint8*>(object.constData()) + 1, 8));
    } else { // whole seconds, as libplist's getter gives them
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        seconds = sec;
    }
    // QDateTime's range is far wider; this bound only keeps the conversion to milliseconds defined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14) return {};
    // Rounded, not cut, because seconds such as 1.001 have no exact double and their product could
    // land just below the whole millisecond.
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + kEpoch2001Ms, QTimeZone::utc());
}

// libplist 2.2 parses nested containers recursively, so a deeply nested file overflows its stack.
// These checks bound the nesting before libplist sees the bytes.

// Counts <array> and <dict> openings; conservative (a tag inside a comment counts too).
bool xmlNestingWithin(const QByteArray& text, int maxDepth) {
    const char* end = text.constData() + text.size();
    int depth = 0;
    for (const char* c = std::find(text.constData(), end, '<'); c != end; c = std::find(c + 1, end, '<')) {
        const bool closing = c + 1 < end && c[1] == '/';
        // The bool adds 1 for a closing tag, so the name starts after "<" or "</".
        const char* name = c + 1 + closing;
        const auto isTag = [&](std::string_view tag) {
            const char* after = name + tag.size();
            // Strictly greater, so that the character after the name can be read. It must end the
            // name, or a longer one such as "<arrayx>" would count as an array.
            return end - name > static_cast<std::ptrdiff_t>(tag.size()) &&
                   std::string_view(name, tag.size()) == tag &&
                   (*after == '>' || *after == '/' || std::isspace(static_cast<unsigned char>(*after)));
        };
        if (!isTag("array") && !isTag("dict")) continue;
        if (closing) {
            --depth;
            continue;
        }
        const char* close = std::find(name, end, '>');
        // An empty tag such as "<dict/>" has no closing partner, so counting it would leave the
        // depth one too high for the rest of the text.
        const bool empty = close != end && close[-1] == '/';
        if (!empty && ++depth > maxDepth) return false;
    }
    return true;
}

// A character reference to NUL ("&#0;", "&#x00;"…).
bool xmlNulReference(const QByteArray& text) {
    static const QRegularExpression reference(QStringLiteral("&#(0+|[xX]0+);"));
    // Latin-1 maps each byte to one character, so no byte sequence can fail to decode, and the
    // pattern needs nothing beyond ASCII.
    return reference.match(QString::fromLatin1(text)).hasMatch();
}

// Walks the object graph of a binary property list: false when it is malformed, cyclic or nested
// deeper than `maxDepth`.
bool binaryNestingWithin(const QByteArray& bytes, int maxDepth) {
    constexpr std::uint64_t kTrailer = 32;
    const auto* p = reinterpret_cast<const quint8*>(bytes.constData());
    const auto size = static_cast<std::uint64_t>(bytes.size());
    if (size < 8 + kTrailer) return false;
    // The trailer's bytes 6 and 7 hold the widths of offsets and references; three 8-byte numbers
    // follow: the object count, the root's index and the position of the offset table.
    const quint8* trailer = p + size - kTrailer;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const std::uint64_t count = readBigEndian(trailer + 8, 8);
    const std::uint64_t top = readBigEndian(trailer + 16, 8);
    const std::uint64_t table = readBigEndian(trailer + 24, 8);
    // The order matters: the width is checked before it divides, and the table's position before
    // it is subtracted. Dividing the room left, instead of multiplying the count, cannot overflow.
    // Afterwards each index below `count` has its offset inside the file, and the arrays sized by
    // `count` are bounded by the file's size.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || top >= count || table < 8 ||
        table > size - kTrailer || count > (size - kTrailer - table) / offsetSize)
        return false;

    // An object's count too large for its marker byte follows it as an integer object; false when that
    // integer is not one or lies outside the file. Moves `pos` past it.
    const auto longCount = [&](std::uint64_t& pos, std::uint64_t& n) {
        // The low half of the marker may be at most 3, which means 1, 2, 4 or 8 bytes, as many as
        // readBigEndian can hold.
        if (pos >= table || p[pos] >> 4 != 1 || (p[pos] & 0xF) > 3) return false;
        const int length = 1 << (p[pos] & 0xF);
        // Compared by subtraction, which cannot wrap because `pos` is already below `table`.
        if (table - pos - 1 < static_cast<std::uint64_t>(length)) return false;
        n = readBigEndian(p + pos + 1, length);
        pos += 1 + length;
        return true;
    };

    // libplist asserts (and so aborts the program) on a dictionary key holding a NUL: such a key, or
    // a key that is not a string lying inside the file, makes the file unreadable.
    const auto plainKey = [&](std::uint64_t i) {
        std::uint64_t pos = readBigEndian(p + table + i * offsetSize, offsetSize);
        // Objects lie between the 8-byte magic and the offset table.
        if (pos < 8 || pos >= table) return false;
        const int kind = p[pos] >> 4;
        // Kind 5 is ASCII text with one byte a character, kind 6 is UTF-16 with two.
        if (kind != 0x5 && kind != 0x6) return false;
        std::uint64_t n = p[pos++] & 0xF;
        // A low half of 0xF means that the length follows: 5F 10 20 is ASCII text whose length is
        // a one-byte integer, 0x20 = 32 characters.
        if (n == 0xF && !longCount(pos, n)) return false;
        const std::uint64_t unit = kind == 0x6 ? 2 : 1;
        if (n > (table - pos) / unit) return false;
        // In UTF-16 only a unit with both bytes zero is a NUL; 00 41 is the letter A and passes.
        for (std::uint64_t c = 0; c < n; ++c)
            if (p[pos + c * unit] == 0 && (unit == 1 || p[pos + c * unit + 1] == 0)) return false;
        return true;
    };

    // The references held by object `i`; false when they lie outside the file.
    const auto references = [&](std::uint64_t i, bool& container, std::vector<std::uint64_t>& refs) {
        std::uint64_t pos = readBigEndian(p + table + i * offsetSize, offsetSize);
        if (pos < 8 || pos >= table) return false;
        const int kind = p[pos] >> 4;
        // Arrays, sets and dictionaries hold references. Other kinds leave `refs` empty and so
        // become leaves of the walk.
        container = kind == 0xA || kind == 0xC || kind == 0xD;
        if (!container) return true;
        std::uint64_t n = p[pos++] & 0xF;
        if (n == 0xF && !longCount(pos, n)) return false;
        const std::uint64_t perEntry = kind == 0xD ? 2 : 1;
        // Two divisions stand in for n * perEntry * refSize, which could overflow for a huge
        // claimed count.
        if (n > (table - pos) / refSize / perEntry) return false;
        for (std::uint64_t k = 0; k < n * perEntry; ++k) {
            const std::uint64_t ref = readBigEndian(p + pos + k * refSize, refSize);
            // Keeps each reference a valid index into the offset table and into `state` and
            // `height` below.
            if (ref >= count) return false;
            // The first n references of a dictionary are its keys.
            if (kind == 0xD && k < n && !plainKey(ref)) return false;
            refs.push_back(ref);
        }
        return true;
    };

    // Depth-first and iterative; the height of an object is the longest chain of containers from it.
    enum : char { Unseen, Open, Closed };
    // Open marks the objects on the current path and Closed those fully walked, whose `height` is
    // then final.
    std::vector<char> state(count, Unseen);
    std::vector<int> height(count, 0);
    // One object on the path: `next` is the reference to follow next, and `childHeight` the
    // greatest height among the children finished so far.
    struct Frame {
        std::uint64_t object = 0;
        bool container = false;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
        int childHeight = 0;
    };
    std::vector<Frame> stack;
    const auto enter = [&](std::uint64_t object) {
        Frame frame;
        frame.object = object;
        if (!references(object, frame.container, frame.refs)) return false;
        state[object] = Open;
        stack.push_back(std::move(frame));
        // One frame more than `maxDepth` is allowed, because a scalar inside the deepest permitted
        // container has a frame too. finished() applies the exact limit to containers.
        return static_cast<int>(stack.size()) <= maxDepth + 1;
    };
    // Records a finished child of the top frame; false when the chain through it is too deep.
    const auto finished = [&](int childHeight) {
        if (!stack.empty()) stack.back().childHeight = std::max(stack.back().childHeight, childHeight);
        // The finished child is already off the stack or was never on it. Two open containers
        // above a child of height 3 make a chain of 5.
        return static_cast<int>(stack.size()) + childHeight <= maxDepth;
    };
    if (!enter(top)) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.refs.size()) {
            const std::uint64_t child = frame.refs[frame.next++];
            // An open child is one of its own ancestors, so the graph has a cycle.
            if (state[child] == Open) return false;
            // An object met again is not walked again: its stored height is enough to check the
            // chain through this parent, and the walk stays proportional to the references.
            // enter() may move the stack's storage, so `frame` must not be used after it.
            if (state[child] == Closed ? !finished(height[child]) : !enter(child)) return false;
            continue;
        }
        // Copied out, since popping the frame ends the life of `frame`.
        const std::uint64_t object = frame.object;
        // Scalars have height 0 and an empty container 1.
        const int h = frame.container ? frame.childHeight + 1 : 0;
        stack.pop_back();
        state[object] = Closed;
        height[object] = h;
        if (!finished(h)) return false;
    }
    return true;
}

// Fills `out` in place and returns false for too deep a tree or a kind of node not handled here.
// `out` may then be half filled, so the caller must drop it.
bool fromNode(plist_t node, bool xml, int depth, PlistValue& out) {
    if (depth > kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = PlistValue(b != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        // libplist returns the same 64 bits for -1 and for 2^64 - 1, and only the mark tells them
        // apart. Reading it means writing out a copy of the node, so it is looked up only when the
        // top bit is set.
        out = bits > INT64_MAX && readUnsignedMark(node) ? PlistValue::unsignedInteger(bits)
                                                         : PlistValue(static_cast<qint64>(bits));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = PlistValue(d);
        return true;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        // The length is given because the pointer may be null, which then yields an empty string.
        out = PlistValue(QString::fromUtf8(s, s ? static_cast<qsizetype>(length) : 0));
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* d = plist_get_data_ptr(node, &length);
        out = PlistValue(QByteArray(d, d ? static_cast<qsizetype>(length) : 0));
        return true;
    }
    case PLIST_DATE:
        out = PlistValue(readDate(node));
        return true;
    case PLIST_UID: {
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        out = PlistValue::uid(u);
        return true;
    }
    case PLIST_ARRAY: {
        PlistValue::Array& array = out.array();
        const uint32_t n = plist_array_get_size(node);
        // Sized before the loop, so that each child is built in its final place.
        array.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            if (!fromNode(plist_array_get_item(node, i), xml, depth + 1, array[i])) return false;
        return true;
    }
    case PLIST_DICT: {
        PlistValue::Dictionary& dict = out.dictionary();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (ok) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // A null item marks the end of the dictionary.
            if (!item) {
                std::free(key);
                break;
            }
            // The key belongs to this loop and is freed after it has been converted. A failed
            // child ends the loop but still passes through both frees.
            ok = fromNode(item, xml, depth + 1, dict[QString::fromUtf8(key)]);
            std::free(key);
        }
        std::free(it);
        // The XML form writes a UID as a dictionary holding only "CF$UID".
        if (ok && xml && dict.size() == 1 && dict.begin()->first == QLatin1String("CF$UID") &&
            dict.begin()->second.isInteger())
            out = PlistValue::uid(dict.begin()->second.toUInt64());
        return ok;
    }
    default:
        return false;
    }
}

// Null when the value has no property-list form.
plist_t toNode(const PlistValue& value, PlistFormat format) {
    switch (value.type()) {
    case PlistValue::Type::Null:
        return nullptr;
    case PlistValue::Type::Dictionary: {
        plist_t dict = plist_new_dict();
        // An entry without a property-list form is left out with its key. The dictionary takes
        // ownership of each node set in it, so freeing the root frees the tree.
        for (const auto& [key, item] : value.toDictionary())
            if (plist_t node = toNode(item, format))
                plist_dict_set_item(dict, key.toUtf8().constData(), node);
        return dict;
    }
    case PlistValue::Type::Array: {
        plist_t array = plist_new_array();
        // Items without a form are skipped, so later ones move up: an array of 1, Null and 2 is
        // written with two items.
        for (const PlistValue& item : value.toArray())
            if (plist_t node = toNode(item, format)) plist_array_append_item(array, node);
        return array;
    }
    case PlistValue::Type::String:
        return plist_new_string(value.toString().toUtf8().constData());
    case PlistValue::Type::Integer:
        // plist_new_uint marks every value as 8 bytes, which writes one above the signed range as negative.
        return value.isUnsigned() ? newUnsigned(value.toUInt64())
                                  : plist_new_uint(static_cast<std::uint64_t>(value.toInt64()));
    case PlistValue::Type::Real:
        return plist_new_real(value.toDouble());
    case PlistValue::Type::Boolean:
        return plist_new_bool(value.toBool());
    case PlistValue::Type::Date: {
        const QDateTime date = value.toDate();
        if (!date.isValid()) return nullptr;
        // XML keeps whole seconds, and libplist's writer cuts the fraction off toward 2001: a date
        // before it would move a second on. Rounded down here, it is written as it reads back.
        if (format == PlistFormat::Xml) {
            const qint64 ms = date.toMSecsSinceEpoch();
            // The double remainder rounds down for negative times too: -1500 has remainder -500,
            // which becomes 500, and the result is -2000. Plain division would give -1000.
            return newDate(QDateTime::fromMSecsSinceEpoch(ms - (ms % 1000 + 1000) % 1000, QTimeZone::utc()));
        }
        // The binary form stores the double itself, so milliseconds are kept.
        return newDate(date);
    }
    case PlistValue::Type::Data: {
        const QByteArray data = value.toData();
        return plist_new_data(data.constData(), static_cast<uint64_t>(data.size()));
    }
    case PlistValue::Type::Uid:
        return plist_new_uid(value.toUid());
    }
    return nullptr;
}

} // namespace

std::optional<PlistValue> readPlist(const QByteArray& bytes) {
    QByteArray text = bytes;
    // A UTF-8 byte order mark would hide the binary magic and is no part of the content.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    // libplist takes 32-bit lengths; a larger size would be cut by the cast below.
    if (text.isEmpty() || text.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    plist_t root = nullptr;
    const auto length = static_cast<uint32_t>(text.size());
    // Anything without the binary magic is treated as XML.
    const bool binary = text.startsWith(kBinaryMagic);
    // XML holds no NUL, raw or as a reference; libplist would abort on one in a key.
    if (!binary && (text.contains('\0') || xmlNulReference(text))) return std::nullopt;
    // This has to come before the parse calls, since libplist's own recursion is what it bounds.
    if (binary ? !binaryNestingWithin(text, kMaxDepth) : !xmlNestingWithin(text, kMaxDepth))
        return std::nullopt;
    if (binary)
        plist_from_bin(text.constData(), length, &root);
    else
        plist_from_xml(text.constData(), length, &root);
    if (!root) return std::nullopt;
    // Frees the whole node tree on each return below; the values made from it are copies.
    Node guard(root);
    PlistValue value;
    // `!binary` lets fromNode turn "CF$UID" dictionaries into UIDs, which a binary list stores as
    // a kind of their own.
    if (!fromNode(root, !binary, 0, value)) return std::nullopt;
    return value;
}

std::optional<PlistValue> readPlistFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return readPlist(file.readAll());
}

namespace {

// libplist takes texts up to their first NUL: a text holding one would be written cut short.
bool holdsNul(const PlistValue& value) {
    if (value.isString()) return value.toString().contains(QChar(u'\0'));
    if (value.isArray())
        return std::any_of(value.toArray().begin(), value.toArray().end(),
                           [](const PlistValue& e) { return holdsNul(e); });
    if (value.isDictionary())
        for (const auto& [key, item] : value.toDictionary())
            if (key.contains(QChar(u'\0')) || holdsNul(item)) return true;
    // Data may hold NULs, because it is passed to libplist with its length.
    return false;
}

} // namespace

QByteArray writePlist(const PlistValue& value, PlistFormat format) {
    // One such text or key anywhere refuses the whole write. Empty bytes are the sign of failure
    // here, also for a value without a property-list form.
    if (holdsNul(value)) return {};
    Node root(toNode(value, format));
    if (!root) return {};
    if (format == PlistFormat::Binary) return toBinary(static_cast<plist_t>(root.get()));
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &out, &length);
    QByteArray result(out, out ? static_cast<qsizetype>(length) : 0);
    if (out) plist_to_xml_free(out);
    return result;
}

bool writePlistFile(const QString& path, const PlistValue& value, PlistFormat format) {
    const QByteArray bytes = writePlist(value, format);
    // Stops before the file is touched, so a value that cannot be written leaves the existing file
    // as it was.
    if (bytes.isEmpty()) return false;
    return writeAtomically(path, bytes);
}

// ---- Keyed archives --------------------------------------------------------------------------------

namespace {

// Resolves UID references against "$objects". A shared object is resolved again at each reference, so
// the size of the result is bounded against archives built to explode.
class Unarchiver final {
public:
    // Keeps a reference to the objects, not a copy, so the archive must outlive this object.
    explicit Unarchiver(const PlistValue::Array& objects) : m_objects(objects), m_active(objects.size()) {}

    // Meant for one call: the node count and the failure flag are not reset.
    std::optional<PlistValue> run(const PlistValue& root) {
        PlistValue value = resolve(root, 0);
        if (m_failed) return std::nullopt;
        return value;
    }

private:
    static constexpr std::size_t kMaxNodes = 1'000'000;

    PlistValue resolve(const PlistValue& v, int depth) {
        // Each call counts, scalars included. Once a limit is passed the flag makes the remaining
        // calls return at once, and run() discards the partial tree.
        if (m_failed || ++m_nodes > kMaxNodes || depth > kMaxDepth) {
            m_failed = true;
            return {};
        }
        switch (v.type()) {
        case PlistValue::Type::Uid:
            // The reference and the object behind it each add a level, so objects nested by
            // reference reach the depth limit at about half of kMaxDepth.
            return object(v.toUid(), depth + 1);
        case PlistValue::Type::Dictionary:
            return objectValue(v, depth + 1);
        case PlistValue::Type::Array:
            return resolveAll(v.toArray(), depth + 1);
        default:
            return v;
        }
    }

    PlistValue object(std::uint64_t index, int depth) {
        // Both cases give Null without failing the archive, so a child that points back to its
        // parent loses just that link.
        if (index >= m_objects.size() || m_active[index]) return {}; // a dangling reference or a cycle
        const PlistValue& stored = m_objects[index];
        // Archives store nil as a reference to this text.
        if (stored.toString() == QLatin1String("$null")) return {};
        m_active[index] = true;
        PlistValue value = resolve(stored, depth);
        // Cleared again, so that an object shared by several owners is resolved for each; only a
        // reference from inside itself counts as a cycle.
        m_active[index] = false;
        return value;
    }

    PlistValue objectValue(const PlistValue& v, int depth) {
        // Must be tested before "NS.objects" alone, which dictionaries have as well and which
        // would turn them into arrays.
        if (v.contains(QStringLiteral("NS.keys")) && v.contains(QStringLiteral("NS.objects"))) {
            const PlistValue::Array& keys = v["NS.keys"].toArray();
            const PlistValue::Array& objects = v["NS.objects"].toArray();
            PlistValue::Dictionary dict;
            // Keys and objects are paired by position, and whatever the longer list has left over
            // is ignored.
            for (std::size_t i = 0; i < keys.size() && i < objects.size(); ++i)
                dict[keyText(resolve(keys[i], depth))] = resolve(objects[i], depth);
            return dict;
        }
        if (v.contains(QStringLiteral("NS.objects"))) return resolveAll(v["NS.objects"].toArray(), depth);
        if (v.contains(QStringLiteral("NS.string"))) return resolve(v["NS.string"], depth);
        // Any other object becomes a dictionary of its fields; its class is dropped, so callers
        // must know what they expect.
        PlistValue::Dictionary fields;
        for (const auto& [key, field] : v.toDictionary())
            if (key != QLatin1String("$class")) fields[key] = resolve(field, depth);
        return fields;
    }

    PlistValue resolveAll(const PlistValue::Array& items, int depth) {
        PlistValue::Array array;
        array.reserve(items.size());
        for (const PlistValue& item : items)
            array.push_back(resolve(item, depth));
        return array;
    }

    static QString keyText(const PlistValue& key) {
        // Dictionary keys here are texts, so the integer key 42 becomes "42".
        if (key.isInteger())
            return key.isUnsigned() ? QString::number(key.toUInt64()) : QString::number(key.toInt64());
        return key.toString();
    }

    const PlistValue::Array& m_objects;
    std::vector<bool> m_active;
    std::size_t m_nodes = 0;
    bool m_failed = false;
};

} // namespace

std::optional<PlistValue> unarchive(const PlistValue& archive) {
    const PlistValue& objects = archive["$objects"];
    const PlistValue& top = archive["$top"];
    // Lookups in a value that is no dictionary give Null, so this also refuses input that is no
    // archive. The empty case must be ruled out before begin() is read below.
    if (!objects.isArray() || !top.isDictionary() || top.size() == 0) return std::nullopt;
    // Without a "root" entry, the first one in the dictionary's order is taken.
    const PlistValue& root =
        top.contains(QStringLiteral("root")) ? top["root"] : top.toDictionary().begin()->second;
    return Unarchiver(objects.toArray()).run(root);
}

std::optional<PlistValue> unarchive(const QByteArray& bytes) {
    const std::optional<PlistValue> archive = readPlist(bytes);
    return archive ? unarchive(*archive) : std::nullopt;
}

} // namespace vl

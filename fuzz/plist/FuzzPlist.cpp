// libFuzzer entry: property lists, XML or binary, through the platform's reader, then what the program
// reads from them: keyed archives, articulation sets (the listener's and the measuring tool's reading).
// A read value written in either format reads back the same.
#include "FuzzCheck.h"

#include "PatchReader.h"
#include "articulations/ArtSet.h"
#include "core/Plist.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

using namespace vl;
using fuzz::check;

namespace {

// The second a date falls in, rounded down as the writer does (before 1970 too, where
// `toSecsSinceEpoch` rounds toward zero).
qint64 wholeSeconds(const QDateTime& date) {
    const qint64 ms = date.toMSecsSinceEpoch();
    return ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
}

// Equality that counts two NaN as the same real, and dates to the second as XML writes them.
bool same(const PlistValue& a, const PlistValue& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case PlistValue::Type::Real:
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    case PlistValue::Type::Date:
        return wholeSeconds(a.toDate()) == wholeSeconds(b.toDate());
    case PlistValue::Type::Array:
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a.at(i), b.at(i))) return false;
        return true;
    case PlistValue::Type::Dictionary: {
        const PlistValue::Dictionary& da = a.toDictionary();
        const PlistValue::Dictionary& db = b.toDictionary();
        if (da.size() != db.size()) return false;
        for (auto ia = da.begin(), ib = db.begin(); ia != da.end(); ++ia, ++ib)
            if (ia->first != ib->first || !same(ia->second, ib->second)) return false;
        return true;
    }
    default:
        return a == b;
    }
}

// Null values and invalid dates are left out on writing: the value as it would read back.
bool writable(const PlistValue& v) {
    if (v.isNull()) return false;
    if (v.type() == PlistValue::Type::Date && !v.toDate().isValid()) return false;
    return true;
}

PlistValue pruned(const PlistValue& v) {
    if (v.isArray()) {
        PlistValue::Array out;
        for (const PlistValue& e : v.toArray())
            if (writable(e)) out.push_back(pruned(e));
        return PlistValue(std::move(out));
    }
    if (v.isDictionary()) {
        PlistValue::Dictionary out;
        for (const auto& [key, e] : v.toDictionary())
            if (writable(e)) out.emplace(key, pruned(e));
        return PlistValue(std::move(out));
    }
    return v;
}

// The first place where two values differ, for the report of a broken invariant.
QString difference(const PlistValue& a, const PlistValue& b, const QString& at = QStringLiteral("/")) {
    if (a.type() != b.type())
        return at + QStringLiteral(": type %1 against %2").arg(int(a.type())).arg(int(b.type()));
    if (a.isArray())
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (!same(a.at(i), b.at(i))) return difference(a.at(i), b.at(i), at + QString::number(i) + u'/');
    if (a.isDictionary())
        for (const auto& [key, value] : a.toDictionary())
            if (!same(value, b[key])) return difference(value, b[key], at + key + u'/');
    return at +
           QStringLiteral(": %1 (%2) against %3 (%4)")
               .arg(a.toString(), QString::number(a.toDouble(), 'g', 17), b.toString(),
                    QString::number(b.toDouble(), 'g', 17)) +
           QStringLiteral(" data %1 against %2")
               .arg(QString::fromLatin1(a.toData().toHex()), QString::fromLatin1(b.toData().toHex())) +
           QStringLiteral(" sizes %1 %2").arg(a.size()).arg(b.size());
}

// XML 1.0 holds no control character but tab and line feed (a carriage return reads as a line feed):
// a text with one, like a date beyond the four-digit years, has no XML form; the program never writes
// XML from outside data.
bool xmlText(const QString& text) {
    for (QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE ||
            c.unicode() == 0xFFFF)
            return false;
    return true;
}

bool xmlForm(const PlistValue& v) {
    if (v.isString()) return xmlText(v.toString());
    // XML writes dates as four-digit years.
    if (v.type() == PlistValue::Type::Date)
        return v.toDate().date().year() >= 1 && v.toDate().date().year() <= 9999;
    if (v.isArray())
        return std::all_of(v.toArray().begin(), v.toArray().end(),
                           [](const PlistValue& e) { return xmlForm(e); });
    if (v.isDictionary())
        for (const auto& [key, e] : v.toDictionary())
            if (!xmlText(key) || !xmlForm(e)) return false;
    return true;
}

bool holdsNul(const PlistValue& v) {
    if (v.isString()) return v.toString().contains(QChar(u'\0'));
    if (v.isArray())
        return std::any_of(v.toArray().begin(), v.toArray().end(),
                           [](const PlistValue& e) { return holdsNul(e); });
    if (v.isDictionary())
        for (const auto& [key, e] : v.toDictionary())
            if (key.contains(QChar(u'\0')) || holdsNul(e)) return true;
    return false;
}

void roundTrip(const PlistValue& value, PlistFormat format) {
    if (!writable(value) || (format == PlistFormat::Xml && !xmlForm(value))) return;
    const QByteArray written = writePlist(value, format);
    if (holdsNul(value)) {
        check(written.isEmpty(), "a text with a NUL is not written cut short");
        return;
    }
    const auto again = readPlist(written);
    check(again.has_value(), format == PlistFormat::Xml ? "written XML reads" : "written binary reads");
    if (!same(*again, pruned(value)))
        std::fprintf(stderr, "%s\n", qPrintable(difference(pruned(value), *again)));
    check(same(*again, pruned(value)),
          format == PlistFormat::Xml ? "XML reads back the same" : "binary reads back the same");
}

void articulationSet(const PlistValue& root) {
    const ArtSet set = ArtSet::fromPlist(root);
    std::set<int> ids;
    for (const ArtItem& item : set.articulations) {
        check(ids.insert(item.id).second, "each articulation once");
        check(set.names.count(item.id) == 1, "articulations are named");
    }
    if (const auto measured = articulationsOfSet(root))
        for (const Articulation& a : *measured)
            for (const Sortie& s : a.sorties)
                (void)(s.isNoteOn() || s.isController() || s.isProgramChange());
    if (root.isDictionary()) (void)description(root.toDictionary());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto value = readPlist(bytes);
    if (!value) return 0;
    roundTrip(*value, PlistFormat::Xml);
    roundTrip(*value, PlistFormat::Binary);
    articulationSet(*value);
    if (const auto tree = unarchive(*value)) {
        roundTrip(*tree, PlistFormat::Binary);
        articulationSet(*tree);
    }
    return 0;
}

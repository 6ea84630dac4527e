// libFuzzer entry: the patch library's two index files, "bibliotheque.tsv" then "patches-apple.tsv",
// separated by a 0xFF byte (which UTF-8 never holds). The read patches keep their fields whole, and
// the library order is a strict weak order: sorting again, or from the reverse order, gives it again.
#include "FuzzCheck.h"

#include "patches/PatchLib.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>

using namespace vl;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\xFF');
    const QString userText = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString appleText = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    static const QHash<QString, QString> vendors{
        {QStringLiteral("spitfire"), QStringLiteral("Spitfire Audio")},
        {QStringLiteral("Divers"), QString()}};

    const QList<TarnlyPatch> read = PatchLib::readIndex(userText, appleText, vendors);
    for (const TarnlyPatch& p : read) {
        check(PatchLib::proposable(p), "only offered patches are read");
        for (const QString* field : {&p.path, &p.vendor, &p.bank, &p.name, &p.family})
            check(!field->contains(QLatin1Char('\n')) && !field->contains(QLatin1Char('\t')),
                  "fields stay whole");
        (void)PatchLib::groupKey(p.family);
        (void)PatchLib::fold(p.name + QLatin1Char(' ') + p.bank + QLatin1Char(' ') + p.vendor);
    }

    QList<TarnlyPatch> sorted = read;
    PatchLib::sortLibrary(sorted);
    check(sorted.size() == read.size(), "sorting keeps every patch");
    QList<TarnlyPatch> again = sorted;
    PatchLib::sortLibrary(again);
    check(again == sorted, "sorting a sorted library changes nothing");
    // Patches that differ only outside the sort keys keep their file order; the keys' order does not
    // depend on it.
    QList<TarnlyPatch> reversed(sorted.crbegin(), sorted.crend());
    PatchLib::sortLibrary(reversed);
    const auto keys = [](const QList<TarnlyPatch>& patches) {
        QStringList out;
        for (const TarnlyPatch& p : patches)
            out << p.vendor + QLatin1Char('\t') + p.bank + QLatin1Char('\t') + QString::number(p.rank) +
                       QLatin1Char('\t') + p.name;
        return out;
    };
    check(keys(reversed) == keys(sorted), "the order does not depend on the file's");
    return 0;
}

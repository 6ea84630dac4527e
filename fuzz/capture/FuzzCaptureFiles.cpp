// libFuzzer entry: the sound capture's reads of a saved patch package. The first byte picks the file
// the rest is: even, a "#Root.cst" scanned for the instrument states it embeds as property lists;
// odd, a "data.plist" dressed with a name and the family the byte picks (none, or one of the
// classifier's), with a state file that stores the list's icon. Besides not crashing: a dressed list
// reads back with the name, the family's icon and colour, and the state changes only in its icon.
#include "FuzzCheck.h"

#include "capturesons/CaptureSons.h"
#include "classifier/Classeur.h"
#include "core/Plist.h"

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

using namespace vl;
using fuzz::check;

namespace {

constexpr qsizetype iconOffset = 148;

void scan(const QByteArray& root) {
    const auto states = CaptureSons::instrumentStates(root);
    check(states.size() <= root.count("</plist>"), "each state found is a list of its own");
}

void dress(const QByteArray& data, std::uint8_t pick) {
    const auto& families = Classeur::familles();
    const std::size_t index = pick / 2;
    const QString family = index == 0 || index > families.size() ? QString() : families[index - 1].key;
    const QString nom = QStringLiteral("Violons 1");

    // A state that stores the list's icon, as the package Logic saved holds it.
    QByteArray state(256, '\x5a');
    qint64 before = -1;
    if (const auto list = readPlist(data); list && list->isDictionary()) {
        const PlistValue& channels = list->toDictionary().count(QStringLiteral("channels"))
                                         ? list->toDictionary().at(QStringLiteral("channels"))
                                         : PlistValue();
        if (channels.isArray() && channels.size() > 0 && channels.toArray().front().isDictionary()) {
            const auto& first = channels.toArray().front().toDictionary();
            const auto icon = first.find(QStringLiteral("Track_icon"));
            if (icon != first.end() && icon->second.isInteger()) before = icon->second.toInt64();
        }
    }
    qToLittleEndian<quint32>(quint32(before), state.data() + iconOffset);

    const auto dressed = CaptureSons::dress(data, state, nom, family);
    if (!dressed) return;
    const int icon = family.isEmpty() ? -1 : Classeur::icone(family);
    const int colour = family.isEmpty() ? -1 : Classeur::couleur(family);
    if (dressed->state) {
        check(icon >= 0, "the state changes only for an icon");
        QByteArray expected = state;
        qToLittleEndian<quint32>(quint32(icon), expected.data() + iconOffset);
        check(*dressed->state == expected, "the state changes only in its icon");
    } else {
        check(icon < 0, "a state storing the list's icon takes the family's");
    }
    if (dressed->data.isEmpty()) return;
    const auto again = readPlist(dressed->data);
    check(again && again->isDictionary(), "a dressed list reads back");
    const PlistValue& first = again->toDictionary().at(QStringLiteral("channels")).toArray().front();
    const auto& channel = first.toDictionary();
    check(channel.at(QStringLiteral("Channel_name")).toString() == nom, "the first channel is named");
    if (icon >= 0)
        check(channel.at(QStringLiteral("Track_icon")).toInt64() == icon, "the family's icon is set");
    if (colour >= 0)
        check(channel.at(QStringLiteral("Channel_seqColorIndex")).toInt64() == colour,
              "the family's colour is set");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0)
        scan(rest);
    else
        dress(rest, data[0]);
    return 0;
}

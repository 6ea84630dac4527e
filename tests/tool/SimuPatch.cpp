/*
 * Turns an in-memory patch description into a ".patch" folder on disk. state() builds the
 * dictionary that "#Root.cst" holds between fixed binary markers, while data() wraps the result of
 * articulationSet() in the channel list of "data.plist". Both walk the same vector in order, so
 * entry n of the state and entry n of the set stand for the same articulation. write() calls them
 * and creates the two files; patchWithArticulations() fills a patch with predictable values.
 */
#include "SimuPatch.h"

#include <QDir>
#include <QFile>

namespace vl::test {

namespace {
constexpr qint64 aumu = 1635085685, simu = 1399418229;
// Packs the four characters with the first in the highest byte, giving 0x566C6D72. state() falls
// back on it when neither `component` nor `manufacturer` is set.
const qint64 vlmr = (qint64('V') << 24) | ('l' << 16) | ('m' << 8) | 'r';

// Replaces any earlier content; a partial write counts as a failure because the byte counts must
// match.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// The switch kind decides which selector keys an entry gets: one number for a key or program,
// number and value for a controller, nothing for None. Optional timings appear only when set, and
// `transition` only for legato, so a reader must take a missing key as unset.
PlistValue::Dictionary SimuPatch::state() const {
    PlistValue::Array arts;
    for (const auto& a : articulations) {
        PlistValue::Dictionary d;
        switch (a.kind) {
        case SimuArticulation::Switch::Key:
            d[QStringLiteral("keyswitch")] = a.number;
            break;
        case SimuArticulation::Switch::Controller:
            d[QStringLiteral("controller")] = a.number;
            d[QStringLiteral("controllerValue")] = a.value;
            break;
        case SimuArticulation::Switch::Program:
            d[QStringLiteral("program")] = a.number;
            break;
        case SimuArticulation::Switch::None:
            break;
        }
        d[QStringLiteral("delay")] = a.delay;
        if (a.delay110) d[QStringLiteral("delay110")] = *a.delay110;
        if (a.attack) d[QStringLiteral("attack")] = *a.attack;
        if (a.legato) {
            d[QStringLiteral("legato")] = true;
            d[QStringLiteral("transition")] = a.transition;
        }
        arts.push_back(d);
    }
    // A `component` takes precedence for type, subtype and manufacturer alike. Without one,
    // `manufacturer` replaces that single code and the other two keep their defaults.
    return PlistValue::Dictionary{
        {QStringLiteral("type"), component ? qint64(component->componentType) : aumu},
        {QStringLiteral("subtype"), component ? qint64(component->componentSubType) : simu},
        {QStringLiteral("manufacturer"), component      ? qint64(component->componentManufacturer)
                                         : manufacturer ? qint64(*manufacturer)
                                                        : vlmr},
        {QStringLiteral("version"), 65536},
        {QStringLiteral("name"), nom},
        {QStringLiteral("articulations"), arts},
        {QStringLiteral("default"), defaultIndex},
        {QStringLiteral("range"), PlistValue::Array{lowest, highest}},
    };
}

PlistValue SimuPatch::articulationSet() const {
    PlistValue::Array arts;
    int id = 1;
    for (const auto& a : articulations) {
        PlistValue::Dictionary output;
        switch (a.kind) {
        case SimuArticulation::Switch::Key:
            output = {{QStringLiteral("Status"), a.status.isEmpty() ? QStringLiteral("Note On") : a.status},
                      {QStringLiteral("MB1"), a.number},
                      {QStringLiteral("ValueLow"), 127}};
            break;
        case SimuArticulation::Switch::Controller:
            output = {
                {QStringLiteral("Status"), a.status.isEmpty() ? QStringLiteral("Controller") : a.status},
                {QStringLiteral("MB1"), a.number},
                {QStringLiteral("ValueLow"), a.value}};
            break;
        case SimuArticulation::Switch::Program:
            output = {
                {QStringLiteral("Status"), a.status.isEmpty() ? QStringLiteral("Program Change") : a.status},
                {QStringLiteral("MB1"), a.number}};
            break;
        case SimuArticulation::Switch::None:
            break;
        }
        // IDs follow the vector's order from 1001. A None articulation leaves `output` empty, so
        // its entry has no "Output" key.
        PlistValue::Dictionary d{{QStringLiteral("Name"), a.nom}, {QStringLiteral("ID"), 1000 + id}};
        if (!output.empty()) d[QStringLiteral("Output")] = PlistValue::Array{output};
        arts.push_back(d);
        ++id;
    }
    return PlistValue::Dictionary{{QStringLiteral("Name"), nom}, {QStringLiteral("Articulations"), arts}};
}

// With `withSet` false the channel lacks "Channel_articulation", which makes Batch::aUnSet()
// answer false for this patch.
PlistValue SimuPatch::data() const {
    PlistValue::Dictionary channel{{QStringLiteral("Channel_name"), nom}};
    if (withSet) channel[QStringLiteral("Channel_articulation")] = articulationSet();
    if (trackIcon) channel[QStringLiteral("Track_icon")] = *trackIcon;
    return PlistValue::Dictionary{{QStringLiteral("channels"), PlistValue::Array{channel}}};
}

QString SimuPatch::write(const QString& folder, const QString& package) const {
    const QString path =
        QDir(folder).filePath((package.isEmpty() ? nom : package) + QStringLiteral(".patch"));
    QDir().mkpath(path);
    // The lengths 8 and 7 are explicit because a NUL would end a plain C string. The literals are
    // split after the hex escapes since C and E are hex digits too and would be read as part of
    // the escape.
    const QByteArray root = QByteArray("\x00\x00\x00\x01"
                                       "CST1",
                                       8) +
                            rootPrefix + QByteArray(16, '\0') +
                            writePlist(PlistValue(state()), PlistFormat::Xml) +
                            QByteArray("\x00\x00\x00\x00"
                                       "END",
                                       7);
    writeFile(QDir(path).filePath(QStringLiteral("#Root.cst")), root);
    writeFile(QDir(path).filePath(QStringLiteral("data.plist")), writePlist(data(), PlistFormat::Xml));
    return path;
}

SimuPatch patchWithArticulations(int count) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Orchestre %1").arg(count);
    patch.lowest = 36;
    patch.highest = 96;
    for (int i = 0; i < count; ++i) {
        SimuArticulation a;
        a.nom = (i % 5 == 4) ? QStringLiteral("Legato %1").arg(i) : QStringLiteral("Articulation %1").arg(i);
        a.number = 24 + (i % 12);
        // The first twelve use keys 24 to 35, just below `lowest`, so no key switch is a playable
        // note. Later ones share controller 32 and differ by value: i = 14 gives value 14, legato,
        // delay 206.8 and transition 110.
        a.kind = i < 12 ? SimuArticulation::Switch::Key : SimuArticulation::Switch::Controller;
        if (a.kind == SimuArticulation::Switch::Controller) {
            a.number = 32;
            a.value = i;
        }
        a.delay = 15.0 + 13.7 * i;
        a.delay110 = 10.0 + 9.3 * i;
        a.legato = i % 5 == 4;
        a.transition = 40 + 5 * i;
        patch.articulations.push_back(a);
    }
    return patch;
}

} // namespace vl::test

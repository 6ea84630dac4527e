/*
 * Sorts fine family keys such as "violon" into broad groups with a label, an icon and a colour,
 * from one fixed table. The table is built on first use and then serves three lookups: the whole
 * list, family to group key, and group key to entry. The order of the rows is the order callers
 * get.
 */
#include "PatchLib.h"

namespace vl {

const QList<PatchFamily>& PatchLib::groups() {
    // Built once and never changed afterwards, so the pointers that group() returns stay valid
    // until the program ends.
    static const QList<PatchFamily> table = [] {
        struct Row {
            const char* key;
            const char* label;
            const char* icon;
            double r, g, b;
            std::initializer_list<const char*> families;
        };
        const Row rows[] = {
            {"cordes",
             "Strings",
             "music.quarternote.3",
             0.95,
             0.62,
             0.30,
             {"violon", "alto", "violoncelle", "contrebasse", "cordes"}},
            {"cuivres",
             "Brass",
             "horn",
             0.98,
             0.80,
             0.30,
             {"cor", "trompette", "trombone", "tuba", "cuivres"}},
            {"bois",
             "Woodwinds",
             "wind",
             0.45,
             0.82,
             0.55,
             {"flute", "hautbois", "clarinette", "basson", "bois"}},
            {"percussions", "Percussion", "circle.hexagongrid", 0.95, 0.45, 0.40, {"percussions"}},
            {"batterie", "Drums", "cylinder.split.1x2", 0.90, 0.40, 0.60, {"batterie"}},
            {"guitares", "Guitars & Basses", "guitars", 0.80, 0.60, 0.45, {"guitare", "basse"}},
            {"claviers", "Harp & Keys", "pianokeys", 0.55, 0.75, 0.98, {"harpe", "piano"}},
            {"choeurs", "Choirs & Voices", "person.3", 0.80, 0.60, 0.95, {"choeurs"}},
            {"synthes",
             "Synths",
             "waveform.path",
             0.35,
             0.85,
             0.90,
             {"synth_pad", "synth_lead", "synth_basse", "synth_arp"}},
            {"sound_design", "Sound Design", "sparkles", 0.60, 0.55, 0.95, {"sound_design"}},
            {"autres", "Other Patches", "square.grid.2x2", 0.65, 0.68, 0.72, {}},
        };
        QList<PatchFamily> list;
        for (const Row& row : rows) {
            PatchFamily f{QString::fromUtf8(row.key),
                          QString::fromUtf8(row.label),
                          QString::fromUtf8(row.icon),
                          QColor::fromRgbF(float(row.r), float(row.g), float(row.b)),
                          {}};
            for (const char* family : row.families)
                f.families.insert(QString::fromUtf8(family));
            list.append(f);
        }
        return list;
    }();
    return table;
}

// Accepts a family or a group key: "alto" and "cordes" both give "cordes", and "guitares", which
// no row lists as a family, matches by its own key. Empty or unknown text falls through to
// "autres", the row with no families of its own.
QString PatchLib::groupKey(const QString& family) {
    for (const PatchFamily& g : groups())
        if (g.families.contains(family) || g.key == family) return g.key;
    return QStringLiteral("autres");
}

const PatchFamily* PatchLib::group(const QString& key) {
    for (const PatchFamily& g : groups())
        if (g.key == key) return &g;
    // Unlike groupKey there is no fallback here, so callers must handle null.
    return nullptr;
}

} // namespace vl

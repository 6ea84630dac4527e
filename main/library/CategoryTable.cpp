/*
 * Holds the built-in categories, the keywords that guess a category from a plug-in's name, and the
 * symbol and colour of each category. guessType scans the keyword rows and typeOf adds the
 * "Autres" fallback. On the style side, icon and color both go through find and supply their own
 * fallback when there is no row. The lists and the style table are constant once built.
 */
#include "CategoryTable.h"

#include "logic/LogicAX.h"
#include "widgets/Theme.h"

#include <QHash>

#include <utility>

namespace vl {

namespace CategoryTable {

// Built on the first call and kept until the program ends, so callers may hold the reference. Each
// category in the keyword table is also listed here, so typeOf never returns a name outside this
// list. "Filter" and "Multi FX" have no keywords and are never guessed.
const QStringList& allTypes() {
    static const QStringList types{
        QStringLiteral("Bass"),    QStringLiteral("Channel Strip"), QStringLiteral("Delay"),
        QStringLiteral("Drive"),   QStringLiteral("Dynamics"),      QStringLiteral("EQ"),
        QStringLiteral("Filter"),  QStringLiteral("Modulation"),    QStringLiteral("Multi FX"),
        QStringLiteral("Pitch"),   QStringLiteral("Reverb"),        QStringLiteral("Spatial"),
        QStringLiteral("Utility"), QStringLiteral("Autres")};
    return types;
}

QString favName() {
    return QStringLiteral("Favoris");
}

namespace {
// Keywords are compared with a folded name but are not folded themselves, so write them as
// LogicAX::fold leaves text. They must also be Latin-1, since guessType reads them that way.
struct KeywordRow {
    const char* category;
    std::initializer_list<const char*> keywords;
};

// Earlier rows win: "Room Compressor" is a reverb, "Tape Echo" a delay.
const KeywordRow kKeywords[] = {
    {"Channel Strip", {"channel strip", "channelstrip", "chanstrip"}},
    {"Reverb", {"verb", "room", "hall", "plate", "spaced"}},
    {"Delay", {"delay", "echo"}},
    {"EQ", {"eq", "pro-q", "gullfoss", "mixvault"}},
    {"Dynamics", {"comp", "pro-c", "limit", "pro-l", "gate", "clip"}},
    {"Utility", {"meter", "vu", "analy", "scope"}},
    {"Drive", {"dist", "satur", "drive", "tape", "fuzz", "decap"}},
    {"Modulation", {"chorus", "flang", "phase", "trem"}},
    {"Pitch", {"pitch", "tune", "octave"}},
    {"Spatial", {"wide", "stereo", "imag", "spatial"}},
    {"Bass", {"bass", "sub"}},
};
} // namespace

// A keyword matches anywhere, even inside a word. "Bass Compressor" meets "comp" in the Dynamics
// row before "bass" in the Bass row, so it is Dynamics.
std::optional<QString> guessType(const QString& name) {
    const QString folded = LogicAX::fold(name);
    for (const KeywordRow& row : kKeywords)
        for (const char* keyword : row.keywords)
            if (folded.contains(QLatin1String(keyword))) return QString::fromLatin1(row.category);
    return std::nullopt;
}

QString typeOf(const QString& name) {
    return guessType(name).value_or(QStringLiteral("Autres"));
}

} // namespace CategoryTable

namespace CategoryStyle {

namespace {
// "Favoris" has a row although allTypes leaves it out. A category added to allTypes needs a row
// here too, or it is drawn with the fallback symbol and colour.
const QHash<QString, Style>& table() {
    static const QHash<QString, Style> rows = [] {
        auto rgb = [](double r, double g, double b) {
            return QColor::fromRgbF(float(r), float(g), float(b));
        };
        return QHash<QString, Style>{
            {QStringLiteral("Bass"), {QStringLiteral("waveform.path"), rgb(0.55, 0.85, 0.35)}},
            {QStringLiteral("Channel Strip"), {QStringLiteral("slider.vertical.3"), rgb(0.35, 0.8, 0.75)}},
            {QStringLiteral("Delay"), {QStringLiteral("repeat"), rgb(0.7, 0.55, 0.95)}},
            {QStringLiteral("Drive"), {QStringLiteral("flame.fill"), rgb(0.95, 0.4, 0.35)}},
            {QStringLiteral("Dynamics"), {QStringLiteral("gauge.with.needle"), rgb(0.98, 0.62, 0.25)}},
            {QStringLiteral("EQ"), {QStringLiteral("slider.horizontal.3"), rgb(0.3, 0.8, 0.45)}},
            {QStringLiteral("Filter"), {QStringLiteral("line.3.horizontal.decrease"), rgb(0.25, 0.75, 0.85)}},
            {QStringLiteral("Modulation"), {QStringLiteral("water.waves"), rgb(0.95, 0.45, 0.75)}},
            {QStringLiteral("Multi FX"), {QStringLiteral("square.grid.2x2"), rgb(0.6, 0.5, 0.95)}},
            {QStringLiteral("Pitch"), {QStringLiteral("tuningfork"), rgb(0.95, 0.8, 0.3)}},
            {QStringLiteral("Reverb"),
             {QStringLiteral("dot.radiowaves.left.and.right"), rgb(0.35, 0.6, 0.98)}},
            {QStringLiteral("Spatial"), {QStringLiteral("circle.hexagongrid"), rgb(0.35, 0.85, 0.95)}},
            {QStringLiteral("Utility"), {QStringLiteral("wrench.and.screwdriver"), rgb(0.65, 0.68, 0.72)}},
            {QStringLiteral("Favoris"), {QStringLiteral("star.fill"), rgb(0.98, 0.78, 0.3)}},
        };
    }();
    return rows;
}
} // namespace

std::optional<Style> find(const QString& category) {
    // table() returns the same hash on each call, which makes comparing this iterator with
    // constEnd() valid.
    const auto it = table().constFind(category);
    if (it == table().constEnd()) return std::nullopt;
    return *it;
}

QString icon(const QString& category) {
    const auto row = find(category);
    return row ? row->icon : QStringLiteral("questionmark.square");
}

QColor color(const QString& category) {
    const auto row = find(category);
    // The muted colour is asked from the theme at each call, not stored in the table.
    return row ? row->color : Color::tbrMuted();
}

} // namespace CategoryStyle
} // namespace vl

/*
 * Sorts track names into instrument families and gives each result Logic's colour, an icon number
 * and a stem bus. classer() is the main path: it splits an input into name and player, looks for a
 * family in both, decides which one counts, then looks up the three numbers by family key. The key
 * strings tie the tables together, so a key must be spelled alike in the places, keywords, player
 * rows and stems. The tables are built on first use and stay fixed; the cache of compiled
 * expressions is the one shared thing that changes, and a mutex guards it.
 */
#include "classifier/Classeur.h"

#include <array>
#include <mutex>

namespace vl {

namespace {

// Where a family's colour sits in Logic's palette, and its icon table value.
struct Place {
    // Must equal a key of familles(): colour and icon are looked up by this string, and a family
    // without a row here gets -1 for both.
    const char* family;
    int column;
    int row;
    int iconValue;
};

constexpr std::array<Place, 28> kPlaces{{
    {"basson", 8, 3, 142},        {"clarinette", 8, 2, 140},   {"hautbois", 8, 1, 141},
    {"flute", 8, 0, 160},         {"bois", 7, 1, 160},         {"tuba", 1, 3, 128},
    {"trombone", 1, 2, 94},       {"cor", 1, 1, 95},           {"trompette", 1, 0, 93},
    {"cuivres", 0, 1, 459},       {"basse", 23, 3, 328},       {"guitare", 23, 1, 59},
    {"contrebasse", 2, 3, 80},    {"violoncelle", 2, 2, 103},  {"alto", 2, 1, 104},
    {"violon", 2, 0, 102},        {"cordes", 3, 2, 402},       {"harpe", 18, 1, 110},
    {"batterie", 15, 2, 13},      {"percussions", 14, 2, 111}, {"choeurs", 21, 1, 199},
    {"piano", 13, 1, 3},          {"synth_basse", 17, 3, 399}, {"synth_lead", 20, 0, 397},
    {"synth_pad", 17, 1, 172},    {"synth_arp", 19, 0, 318},   {"orchestre_non_classe", 5, 2, 402},
    {"sound_design", 11, 1, 209},
}};

// Logic's colour index of a palette cell; the palette has four rows of 24.
int paletteColour(int column, int row) {
    // Row 0 starts at 72 and rows 1 to 3 at 0, 24 and 48. Basson, at column 8 of row 3, gives 8 +
    // 48 + 1 = 57. The modulo matters for one cell, column 23 of row 0, where 96 becomes 0.
    constexpr std::array<int, 4> base{72, 0, 24, 48};
    return (column + base[std::size_t(row)] + 1) % 96;
}

// Added by icone() and not stored in the table: basson's 142 is given out as 4238.
constexpr int kIconBase = 4096;
// Bus of the last stem, which busStem() falls back on. Classement's default bus repeats the
// number, so the two must change together.
constexpr int kOtherBus = 110;

// Tried in order on the lower-cased player name when its keywords matched no family.
struct PlayerRow {
    const char* key;
    const char* family;
};
// These keys are found anywhere in the name, even inside a word, unlike the family keywords. The
// order decides when two fit: "synthbrass" contains both "brass" and "synth", and becomes cuivres
// because that row comes first.
constexpr std::array<PlayerRow, 11> kPlayers{{
    {"keyscape", "piano"},
    {"pigments", "synth_pad"},
    {"arcade", "synth_pad"},
    {"string", "cordes"},
    {"brass", "cuivres"},
    {"wind", "bois"},
    {"percussion", "percussions"},
    {"choir", "choeurs"},
    {"piano", "piano"},
    {"synth", "synth_pad"},
    {"guitar", "guitare"},
}};

// Guards the map below, which rx() reads and fills from whichever thread is classifying.
std::mutex verrou;
// Keyed by family alone, so a family key must always come with the same keyword list; a different
// list passed later would get the first one's expression.
QHash<QString, QRegularExpression> regex;

} // namespace

// The order carries meaning, because familleDe() stops at the first family that matches. "Drum
// kit" fits batterie through "drum kit" and percussions through "drum", and is batterie because
// that entry comes first. "Alto flute" is a flute for the same reason, and "bass trombone" needs
// its place among the trombones. Before moving an entry or adding a short keyword, check which
// later families it would now take names from.
const std::vector<Classeur::Famille>& Classeur::familles() {
    static const std::vector<Famille> table{
        {"basson",
         {"contrabassoon", "contrabassoons", "contrebasson", "bassoon", "bassoons", "basson", "bassons",
          "bsn", "cbsn"}},
        {"clarinette",
         {"bass clarinet", "clarinette basse", "clarinet", "clarinets", "clarinette", "clarinettes", "cl",
          "cls", "bcl"}},
        {"hautbois", {"cor anglais", "english horn", "oboe", "oboes", "hautbois", "ob", "obs", "eh"}},
        {"flute",
         {"piccolo", "picc", "alto flute", "bass flute", "flute", "flutes", "flûte", "flûtes", "fl", "fls"}},
        {"bois",
         {"woodwinds",
          "woodwind",
          "winds",
          "bois",
          "reed instruments",
          "flutes/woodwinds",
          "ww",
          "ww ens",
          "whistle",
          "low whistle",
          "tin whistle",
          "whistles",
          "shakuhachi",
          "duduk",
          "bansuri",
          "ney",
          "recorder",
          "recorders",
          "ocarina",
          "pan flute",
          "panpipes",
          "quena",
          "dizi",
          "xiao",
          "hulusi",
          "bawu",
          "native am flute",
          "native american flute"}},
        {"tuba",
         {"cimbasso", "cimbassi", "euphonium", "euphoniums", "tuba", "tubas", "tba", "contrabass tuba"}},
        {"trombone", {"bass trombone", "trombone", "trombones", "tbn", "tbns", "trb", "btbn"}},
        {"cor", {"french horn", "french horns", "horn", "horns", "hn", "hns", "cor", "cors"}},
        {"trompette",
         {"trumpet", "trumpets", "trompette", "trompettes", "tpt", "tpts", "tp", "cornet", "flugelhorn",
          "flugelhorns", "fluegelhorn", "fluegelhorns"}},
        {"cuivres", {"brass", "cuivres", "brass ensemble"}},
        {"basse",
         {"electric bass", "bass guitar", "basse électrique", "basse electrique", "fretless", "fretless bass",
          "finger bass", "picked bass", "slap bass", "precision bass", "jazz bass", "p-bass", "j-bass",
          "acoustic bass", "bass vi"}},
        {"guitare", {"guitar",       "guitars",         "guitare",
                     "guitares",     "acoustic guitar", "electric guitar",
                     "nylon guitar", "steel guitar",    "classical guitar",
                     "strat",        "telecaster",      "les paul",
                     "banjo",        "mandolin",        "mandoline",
                     "ukulele",      "bouzouki",        "oud",
                     "sitar",        "strummed",        "strum",
                     "strumming",    "fingerpicked"}},
        {"contrebasse",
         {"contrebasse", "contrebasses", "upright bass", "double bass", "double basses", "contrabass",
          "contrabasses", "basses", "cb", "db", "kontrabass"}},
        {"violoncelle", {"violoncelle", "violoncelles", "cello", "cellos", "celli", "vc", "vcs", "vlc"}},
        {"alto", {"viola", "violas", "vla", "vas", "alto strings"}},
        {"violon",
         {"violon", "violons", "violin", "violins", "vln", "vn", "vl", "vl1", "vl2", "vln1", "vln2",
          "violins 1", "violins 2"}},
        {"cordes",
         {"strings", "string ensemble", "string orchestra", "string quartet", "string quintet", "cordes",
          "bowed strings", "full strings"}},
        {"harpe", {"harp", "harps", "harpe", "harpes"}},
        {"batterie", {"drum kit",   "drumkit",   "drum kits",  "drumset",     "drum set",     "drum machine",
                      "drummer",    "batterie",  "kick",       "kicks",       "hihat",        "hi-hat",
                      "hi hat",     "breakbeat", "breakbeats", "brushes kit", "studio drums", "rock drums",
                      "jazz drums", "pop drums", "kit"}},
        {"percussions",
         {"timpani",    "timps",    "percussion", "percussions",  "percussive",   "percussiv",
          "percussif",  "perc",     "drums",      "drum",         "snare",        "cymbal",
          "cymbals",    "taiko",    "taikos",     "toms",         "gong",         "mallet instruments",
          "mallets",    "aluphone", "crotales",   "glockenspiel", "xylophone",    "marimba",
          "vibraphone", "celesta",  "daiko",      "odaiko",       "casa",         "cassa",
          "surdo",      "davul",    "tom",        "rims",         "metal",        "metals",
          "tube",       "bucket",   "trash",      "wooden wall",  "clacks",       "shaker",
          "cajon",      "conga",    "congas",     "bongos",       "tambourine",   "tambourines",
          "guiro",      "claves",   "chimes",     "anvil",        "thundersheet", "stick ensemble"}},
        {"choeurs",
         {"choir",   "choirs", "soul ensemble", "chorus",   "choeur", "choeurs", "chœur",  "chœurs",
          "voice",   "voices", "vocal",         "vocals",   "vox",    "soprano", "tenor",  "baritone",
          "humming", "hum",    "whisper",       "whispers", "chant",  "chants",  "singer", "singers"}},
        {"piano",
         {"grand piano", "c7 grand",  "upright piano", "piano", "pianos",    "piano/keys", "keys",
          "rhodes",      "wurlitzer", "organ",         "orgue", "harmonium", "dulcitone",  "electric piano",
          "harpsichord", "clavecin",  "noire",         "felt",  "upright",   "keyscape",   "una corda"}},
        {"synth_basse", {"synth bass", "bass synth", "sub bass", "basse synthé"}},
        {"synth_lead", {"synth lead", "lead", "leads"}},
        {"synth_pad", {"synth pad", "pad", "pads", "synth misc", "analog synths", "synths"}},
        {"synth_arp", {"arpeggiated", "arp", "arps", "sequence/loop", "sequence"}},
        {"orchestre_non_classe",
         {"full orchestra", "tutti orchestra", "high orchestra", "low orchestra", "orchestra"}},
        {"sound_design",
         {"soundscapes", "soundscape", "sound effects", "sfx", "fx", "tuttifx", "tutti fx", "experimental",
          "horror", "cyberpunk", "textures", "texture", "drones", "drone", "atmosphere", "atmos", "hits",
          "risers", "whoosh"}},
    };
    return table;
}

const QHash<QString, int>& Classeur::couleurs() {
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (const Place& p : kPlaces)
            t.insert(QString::fromUtf8(p.family), paletteColour(p.column, p.row));
        return t;
    }();
    return table;
}

// Holds the bare table values; icone() adds the base, so callers that need Logic's number must go
// through it.
const QHash<QString, int>& Classeur::icones() {
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (const Place& p : kPlaces)
            t.insert(QString::fromUtf8(p.family), p.iconValue);
        return t;
    }();
    return table;
}

// The "autres" stem must stay last, since busStem() returns the bus of the last entry when nothing
// else fits. Its member list is empty on purpose: orchestre_non_classe reaches it through that
// fallback.
const std::vector<Classeur::Stem>& Classeur::stemsDef() {
    static const std::vector<Stem> table{
        {"cordes", "Cordes", 100, {"violon", "alto", "violoncelle", "contrebasse", "cordes"}, "cordes"},
        {"cuivres", "Cuivres", 101, {"cor", "trompette", "trombone", "tuba", "cuivres"}, "cuivres"},
        {"bois", "Bois", 102, {"flute", "hautbois", "clarinette", "basson", "bois"}, "bois"},
        {"percussions", "Percussions", 103, {"percussions"}, "percussions"},
        {"batterie", "Batterie", 104, {"batterie"}, "batterie"},
        {"guitares", "Guitares / Basses", 105, {"guitare", "basse"}, "guitare"},
        {"claviers", "Harpe & Claviers", 106, {"harpe", "piano"}, "piano"},
        {"choeurs", "Chœurs & Voix", 107, {"choeurs"}, "choeurs"},
        {"synthes", "Synthés", 108, {"synth_pad", "synth_lead", "synth_basse", "synth_arp"}, "synth_pad"},
        {"sound_design", "Sound design", 109, {"sound_design"}, "sound_design"},
        {"autres", "Autres", kOtherBus, {}, "orchestre_non_classe"},
    };
    return table;
}

const std::vector<StemDef>& Classeur::stems() {
    static const std::vector<StemDef> table = [] {
        std::vector<StemDef> t;
        // Colour and icon come from the representative family, so a stem looks like one of its
        // tracks. Cordes sits at column 3 of row 2, hence colour 3 + 24 + 1 = 28 and icon 402 +
        // 4096 = 4498.
        for (const Stem& s : stemsDef())
            t.emplace_back(s.key, s.label, s.bus, couleur(s.representative), icone(s.representative));
        return t;
    }();
    return table;
}

QString Classeur::norm(const QString& text) {
    static const QRegularExpression letterDigit(QStringLiteral("([a-z])(\\d)"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // Lower case comes first, because the letter-and-digit rule below looks for a to z and the
    // keywords are lower case.
    QString s = text.toLower();
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    s.remove(QStringLiteral(".nki"));
    // Without this blank the digit would stop a keyword from ending there. "Violin2_Sus.nki"
    // becomes "violin 2 sus", in which "violin" stands as a word of its own.
    s.replace(letterDigit, QStringLiteral("\\1 \\2"));
    // Runs last, since the replacements above can leave several blanks in a row, which would break
    // keywords of two words.
    s.replace(blanks, QStringLiteral(" "));
    return s;
}

// The expression is an alternation of the keywords, each of which must stand free of ASCII letters
// and digits on both sides. So "cor" is found in "cor 1" but not in "score" or "cornet". An
// accented letter does not count as a neighbour and leaves the keyword free.
std::optional<QRegularExpression> Classeur::rx(const QString& family, const QStringList& keywords) {
    // Held from the lookup to the insertion, so two threads cannot build the same family twice.
    // The caller gets a copy and matches with it after the lock is released.
    std::lock_guard lock(verrou);
    if (auto found = regex.constFind(family); found != regex.constEnd()) return *found;
    QStringList pieces;
    pieces.reserve(keywords.size());
    // Escaping makes signs such as the slash in "piano/keys" stand for themselves.
    for (const QString& k : keywords)
        pieces << QStringLiteral("(?<![a-z0-9])") + QRegularExpression::escape(k) +
                      QStringLiteral("(?![a-z0-9])");
    QRegularExpression e(pieces.join(QLatin1Char('|')));
    // Compiles now, under the lock, so that no thread compiles a cached expression later.
    if (!e.isValid()) return std::nullopt;
    regex.insert(family, e);
    return e;
}

// Returns an empty string when no family matches, as for an empty text. A family whose expression
// does not compile is passed over and the search goes on.
QString Classeur::familleDe(const QString& text) {
    const QString normalised = norm(text);
    for (const Famille& f : familles()) {
        const std::optional<QRegularExpression> e = rx(f.key, f.keywords);
        if (e && e->match(normalised).hasMatch()) return f.key;
    }
    return {};
}

std::optional<QString> Classeur::detecter(const QString& text) {
    QString family = familleDe(text);
    if (family.isEmpty()) return std::nullopt;
    return family;
}

std::vector<Classement> Classeur::classer(const QStringList& inputs) {
    std::vector<Classement> out;
    out.reserve(std::size_t(inputs.size()));
    for (const QString& input : inputs) {
        // Splitting an empty input still gives one empty piece, so the first one can be read
        // without a test. Pieces after a second tab are ignored.
        const QStringList pieces = input.split(QLatin1Char('\t'));
        const QString& name = pieces.at(0);
        const QString player = pieces.size() >= 2 ? pieces.at(1) : QString();

        const QString nameFamily = familleDe(name);
        QString playerFamily = familleDe(player);
        // Reached when the player's keywords gave nothing. The rows are compared with the
        // lower-cased name, not the normalised one, so "_" and "-" are still in it.
        if (playerFamily.isEmpty()) {
            const QString lowered = player.toLower();
            for (const PlayerRow& row : kPlayers) {
                if (lowered.contains(QLatin1String(row.key))) {
                    playerFamily = QString::fromUtf8(row.family);
                    break;
                }
            }
        }

        QString family = nameFamily;
        // The name normally decides. The player takes over when the name says nothing, or when a
        // drum-kit word is played by a percussion instrument: "Kick" with the player "Percussion"
        // becomes percussions on bus 103 instead of batterie on 104. With "Grand Piano" as player,
        // "Kick" stays batterie.
        const bool playerWins = nameFamily.isEmpty() || (nameFamily == QLatin1String("batterie") &&
                                                         playerFamily == QLatin1String("percussions"));
        // An unknown player does not erase the family found in the name.
        if (playerWins && !playerFamily.isEmpty()) family = playerFamily;

        // When neither part matched, the result is an empty family with colour -1, icon -1 and bus
        // 110.
        out.emplace_back(family, couleur(family), icone(family), busStem(family));
    }
    return out;
}

int Classeur::couleur(const QString& family) {
    return couleurs().value(family, -1);
}

int Classeur::icone(const QString& family) {
    const auto& t = icones();
    const auto found = t.constFind(family);
    // The missing family is tested apart, because adding the base to -1 would give 4095, which
    // looks like a real icon number.
    return found == t.constEnd() ? -1 : *found + kIconBase;
}

int Classeur::busStem(const QString& family) {
    for (const Stem& s : stemsDef()) {
        // Members and key are tested in the same pass. This is unambiguous because no stem's key
        // is a member of another stem: "guitare" is a member and gives 105, "synthes" is a key and
        // gives 108.
        if (s.members.contains(family) || s.key == family) return s.bus;
    }
    // The empty family also ends here, as it is neither a member nor a key.
    return stemsDef().back().bus;
}

} // namespace vl

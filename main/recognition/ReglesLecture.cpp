/*
 * Keeps the rules that say where a sample player's window shows the loaded sound's name, and
 * applies them to the lines of text read there. Rules live in two JSON files, one learned and one
 * downloaded; regles() joins them, learned first, and holds the result until clearCache or a
 * change of folder. appliquer takes a player's rules in that order, picks the line nearest the
 * expected spot and has complet restore a name cut in its middle. apprendre goes the other way,
 * turning a chosen line into a rule at the head of the learned file. The shared cache has no lock.
 */
#include "ReglesLecture.h"

#include "Amelioration.h"
#include "LineTerms.h"

#include "core/Clock.h"
#include "core/CocoaFormat.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "core/Trace.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vl::ReglesLecture {

using KontaktLecture::Ligne;

namespace {

// The combined list and the folder it was read from: another folder (another home) reads again.
struct Cache {
    QString folder;
    // Empty means not read yet. A list that was read and holds no rule is a value, so it is kept
    // and the files are not read again.
    std::optional<QList<Regle>> regles;
};

Cache& cache() {
    static Cache c;
    return c;
}

// Player names are compared in this form, so outer blanks and letter case make no difference.
QString key(const QString& text) {
    return KontaktLecture::fullyTrimmed(text).toLower();
}

std::optional<double> number(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

std::optional<qint64> integer(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // Only a whole number that fits: converting any other is undefined.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The upper bound is excluded and the lower one allowed, because 2^63 is one past the largest
    // qint64 while -2^63 is the smallest. 3.0 passes, 3.5 does not.
    if (!std::isfinite(d) || d != std::floor(d) || d < -limit || d >= limit) return std::nullopt;
    return v.toInteger(static_cast<qint64>(d));
}

// Absent keys give an empty optional and `ok` stays; a key of the wrong type clears `ok`.
template <typename T, typename F>
std::optional<T> optionalKey(const QJsonObject& o, const char* name, F read, bool& ok) {
    // A key present with a JSON null is not undefined, so it reaches `read`, fails there and
    // clears `ok`.
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) return std::nullopt;
    std::optional<T> out = read(v);
    if (!out) ok = false;
    return out;
}

std::optional<QString> text(const QJsonValue& v) {
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

std::optional<bool> boolean(const QJsonValue& v) {
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

std::optional<Regle> decodeRule(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    bool ok = true;
    Regle r;
    const auto lecteur = text(o.value(QLatin1String("lecteur")));
    const auto x0 = number(o.value(QLatin1String("x0")));
    const auto x1 = number(o.value(QLatin1String("x1")));
    const auto y0 = number(o.value(QLatin1String("y0")));
    const auto y1 = number(o.value(QLatin1String("y1")));
    // Only presence and type are checked. A zone with x0 above x1 decodes, then holds no line in
    // appliquer.
    if (!lecteur || !x0 || !x1 || !y0 || !y1) return std::nullopt;
    r.lecteur = *lecteur;
    r.x0 = *x0;
    r.x1 = *x1;
    r.y0 = *y0;
    r.y1 = *y1;
    r.contient = optionalKey<bool>(o, "contient", boolean, ok);
    r.px = optionalKey<double>(o, "px", number, ok);
    r.py = optionalKey<double>(o, "py", number, ok);
    r.minCar = optionalKey<qint64>(o, "minCar", integer, ok);
    r.exclure = optionalKey<QString>(o, "exclure", text, ok);
    r.appris = optionalKey<QString>(o, "appris", text, ok);
    if (!ok) return std::nullopt;
    return r;
}

QJsonObject encodeRule(const Regle& r) {
    QJsonObject o{{"lecteur", r.lecteur}, {"x0", r.x0}, {"x1", r.x1}, {"y0", r.y0}, {"y1", r.y1}};
    if (r.contient) o.insert(QLatin1String("contient"), *r.contient);
    if (r.px) o.insert(QLatin1String("px"), *r.px);
    if (r.py) o.insert(QLatin1String("py"), *r.py);
    if (r.minCar) o.insert(QLatin1String("minCar"), *r.minCar);
    if (r.exclure) o.insert(QLatin1String("exclure"), *r.exclure);
    if (r.appris) o.insert(QLatin1String("appris"), *r.appris);
    return o;
}

QJsonObject encodeFile(const Fichier& fichier) {
    QJsonArray list;
    for (const Regle& r : fichier.regles)
        list.append(encodeRule(r));
    return QJsonObject{{"version", fichier.version}, {"regles", list}};
}

// The lone trailing character of a shortened or misread name ("ato ▾", "Legato A").
QString withoutLoneCharacter(QString text) {
    // A digit is left in place, since it can number the sound: "Legato A" becomes "Legato", but
    // "Legato 2" stays whole.
    static const QRegularExpression lone = KontaktLecture::expression(QStringLiteral("\\s+[^\\d\\s]$"));
    return text.remove(lone);
}

// Removes the pointed rules of players named from `prefix` once per installation.
void nettoyage(const QString& flag, const QString& prefix) {
    Defaults& defaults = Defaults::current();
    if (defaults.boolValue(flag)) return;
    // The flag is set before the file is touched, so the clean-up is tried once, whatever the read
    // or the write then gives.
    defaults.setValue(flag, true);
    const QString path = fichierAppris();
    Fichier fichier = lireFichier(path);
    const qsizetype before = fichier.regles.size();
    fichier.regles.removeIf([&](const Regle& r) { return key(r.lecteur).startsWith(prefix) && r.px; });
    // With nothing removed, neither the version nor the file changes.
    if (fichier.regles.size() == before) return;
    fichier.version += 1;
    ecrireFichier(fichier, path);
}

} // namespace

QString fichierAppris() {
    return QDir(Amelioration::dossier()).filePath(QStringLiteral("regles-apprises.json"));
}

QString fichierServeur() {
    return QDir(Amelioration::dossier()).filePath(QStringLiteral("regles-serveur.json"));
}

std::optional<Fichier> decode(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject o = document.object();
    const auto version = integer(o.value(QLatin1String("version")));
    const QJsonValue list = o.value(QLatin1String("regles"));
    if (!version || !list.isArray()) return std::nullopt;
    Fichier fichier;
    fichier.version = *version;
    for (const QJsonValue& v : list.toArray()) {
        const auto regle = decodeRule(v);
        if (!regle) return std::nullopt;
        fichier.regles.append(*regle);
    }
    return fichier;
}

QByteArray encode(const Fichier& fichier) {
    return jsonBytes(encodeFile(fichier));
}

Fichier lireFichier(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return decode(file.readAll()).value_or(Fichier{});
}

void ecrireFichier(const Fichier& fichier, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A file this program cannot decode may hold rules of a newer version: keep it.
    QFile existing(path);
    // An existing file that cannot be opened counts as undecodable too and is moved aside; a
    // missing file goes straight to the write.
    if (existing.exists() && (!existing.open(QIODevice::ReadOnly) || !decode(existing.readAll())))
        keepAside(path);
    existing.close();
    writeJsonFile(path, encodeFile(fichier));
    clearCache();
}

void clearCache() {
    cache().regles.reset();
}

QList<Regle> regles() {
    Cache& c = cache();
    if (c.regles && c.folder == Amelioration::dossier()) return *c.regles;
    // The clean-ups can rewrite the learned file and empty the cache, so they come before the
    // files are read. After it, the removed rules would stay in the list being stored.
    nettoyage(QStringLiteral("nettoyageSINE528"), QStringLiteral("sine"));
    nettoyage(QStringLiteral("nettoyageKontakt529"), QStringLiteral("kontakt"));
    QList<Regle> all = lireFichier(fichierAppris()).regles;
    all += lireFichier(fichierServeur()).regles;
    c.folder = Amelioration::dossier();
    c.regles = all;
    return all;
}

bool correspond(const Regle& regle, const QString& lecteur) {
    const QString rule = key(regle.lecteur);
    // An empty text is contained in every name, so without this test a blank rule with `contient`
    // would apply to all players.
    if (rule.isEmpty()) return false;
    const QString player = key(lecteur);
    return regle.contient.value_or(false) ? player.contains(rule) : player == rule;
}

bool connu(const QString& lecteur) {
    const QList<Regle> all = regles();
    return std::any_of(all.begin(), all.end(), [&](const Regle& r) { return correspond(r, lecteur); });
}

bool dansUneListe(const Ligne& ligne, const QList<Ligne>& lignes) {
    using namespace KontaktLecture;
    int aligned = 0;
    for (const Ligne& other : lignes) {
        // Lines are told apart by their box. This skips the line itself, which would otherwise
        // count as its own neighbour.
        if (other.box == ligne.box) continue;
        if (std::abs(left(other) - left(ligne)) >= 0.008) continue;
        if (std::abs(midY(other) - midY(ligne)) >= 0.15) continue;
        // Heights may differ by less than 35% of this line's: for a height of 0.020, neighbours
        // between 0.013 and 0.027 pass.
        if (std::abs(height(other) - height(ligne)) >= 0.35 * height(ligne)) continue;
        if (characters(trimmed(other.text)) <= 1) continue;
        ++aligned;
    }
    // Six like neighbours are needed, so a column counts as a list from seven entries on; a few
    // stacked labels do not rule a name out.
    return aligned > 5;
}

std::optional<std::pair<QString, QString>> morceaux(const QString& text) {
    using KontaktLecture::characters;
    using KontaktLecture::trimmed;
    const auto enough = [](const QString& head, const QString& tail) {
        return characters(head) > 1 && characters(tail) > 1;
    };
    // Three dots are tried before two, since the two-dot form also matches them and would leave a
    // dot at the head of the tail.
    for (const QString& separator : {QStringLiteral("..."), QStringLiteral(".."), QStringLiteral("…")}) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0) continue;
        const QString head = trimmed(text.left(at));
        const QString tail = withoutLoneCharacter(trimmed(text.mid(at + separator.size())));
        if (enough(head, tail)) return std::pair{head, tail};
    }
    static const QRegularExpression dot = KontaktLecture::expression(QStringLiteral("\\S\\.\\p{L}"));
    const QRegularExpressionMatch m = dot.match(text);
    if (m.hasMatch()) {
        // The match starts on the character before the dot: in "Sus.ato" it begins at 2, so the
        // head is the first 3 characters and the tail starts at 4. "Piano.nki" splits as well; it
        // is abrege that tells whether the pieces fit a longer text.
        const qsizetype at = m.capturedStart();
        const QString head = trimmed(text.left(at + 1));
        const QString tail = withoutLoneCharacter(trimmed(text.mid(at + 2)));
        if (enough(head, tail)) return std::pair{head, tail};
    }
    return std::nullopt;
}

bool abrege(const QString& court, const QString& de) {
    const auto pieces = morceaux(court);
    if (!pieces) return false;
    using KontaktLecture::characters;
    // The whole must be longer than the two pieces together, so something was hidden and the
    // pieces cannot overlap in it. "Violins Sus…ato" shows 11 + 3 = 14 characters against the 24
    // of "Violins Sustained Legato".
    if (characters(pieces->first) + characters(pieces->second) >= characters(de)) return false;
    const QString folded = LogicAX::fold(de);
    return folded.startsWith(LogicAX::fold(pieces->first)) && folded.endsWith(LogicAX::fold(pieces->second));
}

QString complet(const QString& name, const QList<Ligne>& lignes) {
    if (morceaux(name)) {
        // The first line that fits wins. With none, the name keeps its dots and loses at most a
        // trailing lone character.
        for (const Ligne& l : lignes) {
            const QString cleaned = KontaktLecture::nettoyer(l.text);
            if (abrege(name, cleaned)) return cleaned;
        }
        return withoutLoneCharacter(name);
    }
    const QString shorter = withoutLoneCharacter(name);
    // Here the last character may belong to the name, so it goes only when another line shows the
    // name without it.
    if (shorter != name)
        for (const Ligne& l : lignes)
            if (KontaktLecture::nettoyer(l.text) == shorter) return shorter;
    return name;
}

std::optional<QString> appliquer(const QList<Ligne>& lignes, const QString& lecteur) {
    using namespace KontaktLecture;
    for (const Regle& r : regles()) {
        if (!correspond(r, lecteur)) continue;
        // Without a pointed spot the target is the middle of the zone; each axis falls back by
        // itself.
        const double px = r.px.value_or((r.x0 + r.x1) / 2);
        const double py = r.py.value_or((r.y0 + r.y1) / 2);
        std::optional<QRegularExpression> exclure;
        if (r.exclure) {
            exclure = expression(*r.exclure);
            // An expression that does not compile is dropped, and the rule still applies without
            // its exclusion.
            if (!exclure->isValid()) exclure.reset();
        }
        std::optional<Ligne> best;
        double bestDistance = 0;
        for (const Ligne& l : lignes) {
            const double mx = midX(l);
            // Line boxes are measured from the bottom and rules from the top, so the middle is
            // flipped: 0.8 up the window is 0.2 down.
            const double my = 1 - midY(l);
            if (!(r.x0 <= mx && mx <= r.x1 && r.y0 <= my && my <= r.y1)) continue;
            const QString t = trimmed(l.text);
            const int n = characters(t);
            // A `minCar` of 0 or 1 lets single characters through here, but the length test on the
            // finished name still refuses them.
            if (r.minCar ? n < *r.minCar : n <= 1) continue;
            // Button labels are ruled out only for a rule without a pointed spot; one with `px`
            // lets them through.
            if (!r.px && matches(t, buttonsExpression())) continue;
            if (exclure && matches(t, *exclure)) continue;
            if (dansUneListe(l, lignes)) continue;
            const double distance = std::hypot(mx - px, my - py);
            if (!best || distance < bestDistance) {
                best = l;
                bestDistance = distance;
            }
        }
        if (best) {
            // A name of fewer than two characters gives way to the next rule, without the trace
            // below.
            const QString name = complet(nettoyer(best->text), lignes);
            if (characters(name) > 1) return name;
            continue;
        }
        // Only a pointed rule leaves a trace of its miss. It lists the lines less than 0.15 across
        // and 0.08 down from the spot.
        if (!r.px) continue;
        QStringList proches;
        for (const Ligne& l : lignes) {
            const double mx = midX(l);
            const double my = 1 - midY(l);
            if (std::abs(mx - px) >= 0.15 || std::abs(my - py) >= 0.08) continue;
            proches << formatCocoa(QStringLiteral("« %@ » (%.2f, %.2f)%@"),
                                   {l.text, mx, my, dansUneListe(l, lignes) ? " liste" : ""});
        }
        writeTrace(lcReportLog(),
                   formatCocoa(QStringLiteral("règle de %@ : rien en (%.2f, %.2f) — textes proches : "),
                               {lecteur, px, py}) +
                       proches.join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

Regle apprendre(const QString& lecteur, const Ligne& ligne) {
    using namespace KontaktLecture;
    const double cx = midX(ligne);
    const double cy = 1 - midY(ligne);
    const double halfWidth = std::max(0.6 * ligne.box.width(), 0.06);
    const double halfHeight = std::max(1.2 * ligne.box.height(), 0.025);
    Regle r;
    r.lecteur = trimmed(lecteur);
    r.x0 = cx - halfWidth;
    r.x1 = cx + halfWidth;
    r.y0 = cy - halfHeight;
    r.y1 = cy + halfHeight;
    r.px = cx;
    r.py = cy;
    r.minCar = 2;
    const auto seconds = static_cast<qint64>(std::floor(Clock::current().wallTime()));
    r.appris = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);

    const QString path = fichierAppris();
    Fichier fichier = lireFichier(path);
    // An older rule with the same key goes even if it had `contient`, so the learned file holds
    // one rule for this exact name.
    fichier.regles.removeIf([&](const Regle& old) { return key(old.lecteur) == key(r.lecteur); });
    // In front, so that appliquer tries it before broader rules. The write then empties the cache,
    // and the next regles() sees it.
    fichier.regles.prepend(r);
    fichier.version += 1;
    ecrireFichier(fichier, path);
    return r;
}

} // namespace vl::ReglesLecture

/*
 * Turns a project's JSON record into a `Fiche` and back, and derives from its tracks what the
 * finishing has to build. `decoderFiche` accepts the bytes whole or not at all, so the other
 * functions work on complete records. `blocs` cuts the track list into runs, and `apparier` then
 * locates those runs among the names read from Logic. `familles` counts the same tracks without
 * regard to adjacency. The functions share no state, and results refer to one another by index, so
 * the lists passed in must stay unchanged while a result is in use.
 */
#include "Fiche.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <cmath>

namespace vl::finishing {

namespace {

// Integers are JSON numbers without a fraction that fit 64 bits exactly as doubles do.
std::optional<std::int64_t> entier(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // The bound is 2^53: beyond it neighbouring integers share one double, so the value read might
    // not be the value written. It also keeps the cast below in range. 3.0 passes as 3, while 3.5
    // fails.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) return std::nullopt;
    return std::int64_t(d);
}

std::optional<QString> texte(const QJsonValue& v) {
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

std::optional<Piste> piste(const QJsonValue& v) {
    if (!v.isObject()) return std::nullopt;
    const QJsonObject o = v.toObject();
    auto nom = texte(o.value(QStringLiteral("nom")));
    auto famille = texte(o.value(QStringLiteral("famille")));
    auto editeur = texte(o.value(QStringLiteral("editeur")));
    auto banque = texte(o.value(QStringLiteral("banque")));
    // An empty string passes, unlike a missing key: `bibliotheque` relies on an empty `banque` to
    // fall back on `editeur`.
    if (!nom || !famille || !editeur || !banque) return std::nullopt;
    return Piste{*nom, *famille, *editeur, *banque};
}

} // namespace

int Famille::total() const {
    int n = 0;
    for (const auto& b : banques)
        n += b.second;
    return n;
}

std::optional<Fiche> decoderFiche(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    Fiche f;
    // A missing key reads as an undefined value, which fails the same type tests as a wrong type,
    // so the one condition below covers both.
    auto version = entier(o.value(QStringLiteral("version")));
    auto cree = texte(o.value(QStringLiteral("cree")));
    const QJsonValue duree = o.value(QStringLiteral("duree"));
    const QJsonValue fait = o.value(QStringLiteral("fait"));
    auto couleur = entier(o.value(QStringLiteral("couleurVides")));
    const QJsonValue vides = o.value(QStringLiteral("vides"));
    const QJsonValue pistes = o.value(QStringLiteral("pistes"));
    if (!version || !cree || !duree.isDouble() || !fait.isBool() || !couleur || !vides.isArray() ||
        !pistes.isArray())
        return std::nullopt;
    f.version = *version;
    f.cree = *cree;
    f.duree = duree.toDouble();
    f.fait = fait.toBool();
    f.couleurVides = *couleur;
    // One entry that is not a string rejects the whole record, so a caller does not see a
    // shortened list.
    for (const QJsonValue& v : vides.toArray()) {
        auto nom = texte(v);
        if (!nom) return std::nullopt;
        f.vides.append(*nom);
    }
    for (const QJsonValue& v : pistes.toArray()) {
        auto p = piste(v);
        if (!p) return std::nullopt;
        f.pistes.append(*p);
    }
    // Absent and null both leave the optional unset; an empty string is kept as a set value, and
    // other types fail.
    const QJsonValue reserve = o.value(QStringLiteral("reserve"));
    if (reserve.isString())
        f.reserve = reserve.toString();
    else if (!reserve.isUndefined() && !reserve.isNull())
        return std::nullopt;
    const QJsonValue sousPiles = o.value(QStringLiteral("sousPiles"));
    if (sousPiles.isBool())
        f.sousPiles = sousPiles.toBool();
    else if (!sousPiles.isUndefined() && !sousPiles.isNull())
        return std::nullopt;
    return f;
}

// Writes the known fields alone, so keys that `decoderFiche` ignored are lost when a record is
// read and written back.
QByteArray encoderFiche(const Fiche& f) {
    QJsonObject o;
    o.insert(QStringLiteral("version"), qint64(f.version));
    o.insert(QStringLiteral("cree"), f.cree);
    o.insert(QStringLiteral("duree"), f.duree);
    o.insert(QStringLiteral("fait"), f.fait);
    o.insert(QStringLiteral("couleurVides"), qint64(f.couleurVides));
    o.insert(QStringLiteral("vides"), QJsonArray::fromStringList(f.vides));
    QJsonArray pistes;
    for (const Piste& p : f.pistes)
        pistes.append(QJsonObject{{QStringLiteral("nom"), p.nom},
                                  {QStringLiteral("famille"), p.famille},
                                  {QStringLiteral("editeur"), p.editeur},
                                  {QStringLiteral("banque"), p.banque}});
    o.insert(QStringLiteral("pistes"), pistes);
    // An unset optional gives no key rather than a null, and decoding the result leaves it unset
    // again.
    if (f.reserve) o.insert(QStringLiteral("reserve"), *f.reserve);
    if (f.sousPiles) o.insert(QStringLiteral("sousPiles"), *f.sousPiles);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QList<Famille> familles(const Fiche& fiche) {
    QList<Famille> out;
    for (const Piste& p : fiche.pistes) {
        // Searching the whole list merges tracks that are far apart: libraries A, B, A in one
        // family give A with 2 and B with 1, in that order.
        auto entry =
            std::find_if(out.begin(), out.end(), [&](const Famille& f) { return f.famille == p.famille; });
        if (entry == out.end()) {
            out.append(Famille{p.famille, {{p.bibliotheque(), 1}}});
            continue;
        }
        auto bank = std::find_if(entry->banques.begin(), entry->banques.end(),
                                 [&](const auto& b) { return b.first == p.bibliotheque(); });
        if (bank == entry->banques.end())
            entry->banques.append({p.bibliotheque(), 1});
        else
            ++bank->second;
    }
    return out;
}

QList<Bloc> blocs(const Fiche& fiche) {
    QList<Bloc> out;
    if (fiche.sousPiles.value_or(false)) return out;
    Bloc run;
    // Drops runs of one track. It also covers the first call, made while `run` is still empty.
    auto close = [&] {
        if (run.noms.size() >= 2) out.append(run);
    };
    for (const Piste& p : fiche.pistes) {
        if (!run.noms.isEmpty() && p.famille == run.famille && p.bibliotheque() == run.banque) {
            run.noms.append(p.nom);
            continue;
        }
        close();
        run = Bloc{p.famille, p.bibliotheque(), {p.nom}};
    }
    // The last run has no following track to end it, so it is closed here. Libraries A, A, B, A, A
    // in one family give two stacks for A and none for B.
    close();
    return out;
}

Appariement apparier(const QList<Bloc>& blocs, const QStringList& noms) {
    Appariement out;
    qsizetype curseur = 0;
    for (qsizetype b = 0; b < blocs.size(); ++b) {
        const QStringList& voulus = blocs[b].noms;
        std::optional<qsizetype> found;
        // The bound keeps the comparison inside `noms`, and skips the loop when fewer names remain
        // than the stack needs.
        for (qsizetype s = curseur; s + voulus.size() <= noms.size() && !found; ++s) {
            if (std::equal(voulus.begin(), voulus.end(), noms.begin() + s)) found = s;
        }
        if (found) {
            out.matches.append({int(b), int(*found)});
            // Moving past the match keeps matches in ascending order without overlap. With names
            // X, A, B, C, D, the stacks [A, B] and [C, D] match at 1 and 3, and the cursor goes 0,
            // 3, 5.
            curseur = *found + voulus.size();
        } else {
            out.introuvables.append(int(b));
        }
    }
    return out;
}

// This text is for the log and stays untranslated; the panel gets its own translated sentence from
// `Finition::executer`.
QString notFoundLine(const Bloc& bloc) {
    QStringList cites;
    for (const QString& nom : bloc.noms)
        cites.append(QLatin1Char('"') + nom + QLatin1Char('"'));
    return QStringLiteral("bloc introuvable : ") + bloc.banque + QStringLiteral(" [") +
           cites.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace vl::finishing

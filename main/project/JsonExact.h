#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vl::JsonExact {

// A small JSON codec that keeps every number as the text the file holds, so that 64-bit unsigned
// integers (which Qt's JSON turns into doubles) are read and written exactly.

struct Membre;

struct Valeur {
    enum class Type { Null, Booleen, Nombre, Texte, Tableau, Objet };
    Type type = Type::Null;
    bool booleen = false;
    QByteArray nombre; // the number's text, as written
    QString texte;
    std::vector<Valeur> tableau;
    std::vector<Membre> objet; // in file order; a later duplicate key wins in membre()

    // The number when it is an unsigned integer written in full (digits only) that fits 64 bits.
    std::optional<std::uint64_t> entierNonSigne() const;
    // The number as the nearest double.
    std::optional<double> reel() const;
    // The value under `cle` of an object (the last one when repeated), or nullptr.
    const Valeur* membre(QStringView cle) const;
};

struct Membre {
    QString cle;
    Valeur valeur;
};

// Parses one JSON text (RFC 8259, nesting bounded). Nothing when it is not valid JSON.
std::optional<Valeur> lire(QByteArrayView json);

// A JSON string literal (quotes included); "/" is not escaped.
QByteArray chaine(const QString& texte);
// The shortest text that reads back as the identical double (non-finite values are not JSON and
// are written as 0).
QByteArray reel(double valeur);
QByteArray entier(std::uint64_t valeur);

} // namespace vl::JsonExact

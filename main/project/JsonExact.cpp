/*
 * Parses JSON text into a tree of Valeur and formats single strings and numbers back into JSON.
 * The parser is a recursive descent over one cursor: valeur looks at the next character and passes
 * control to the method for that kind of value, and objet and tableau call valeur again for their
 * contents. A failure at any level returns false up to document, which drops the partial tree.
 * Numbers are only checked for grammar while parsing; entierNonSigne and reel convert their text
 * later, on request.
 */
#include "JsonExact.h"

#include <charconv>
#include <cmath>

namespace vl::JsonExact {

namespace {

// Bounds the recursion, and so the stack that hostile or damaged input can use. The root is at
// depth 0, so 257 nested arrays are accepted when the innermost is empty, and a 258th is refused.
constexpr int profondeurMax = 256;

// The cursor m_p never passes m_fin, and each read is preceded by a test against it because the
// input need not end with a zero byte. A method that succeeds leaves the cursor just after what it
// consumed; after a failure its position has no meaning.
class Lecteur {
public:
    explicit Lecteur(QByteArrayView json) : m_p(json.data()), m_fin(json.data() + json.size()) {}

    std::optional<Valeur> document() {
        Valeur v;
        if (!valeur(v, 0)) return std::nullopt;
        blancs();
        // Only blanks may follow the root value, so "1 2" is refused as a whole.
        if (m_p != m_fin) return std::nullopt;
        return v;
    }

private:
    void blancs() {
        while (m_p != m_fin && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool mot(const char* m) {
        for (; *m; ++m, ++m_p)
            if (m_p == m_fin || *m_p != *m) return false;
        return true;
    }

    bool valeur(Valeur& v, int profondeur) {
        if (profondeur > profondeurMax) return false;
        blancs();
        if (m_p == m_fin) return false;
        switch (*m_p) {
        case '{':
            return objet(v, profondeur);
        case '[':
            return tableau(v, profondeur);
        case '"':
            v.type = Valeur::Type::Texte;
            return chaine(v.texte);
        case 't':
            v.type = Valeur::Type::Booleen;
            v.booleen = true;
            return mot("true");
        case 'f':
            v.type = Valeur::Type::Booleen;
            return mot("false");
        case 'n':
            v.type = Valeur::Type::Null;
            return mot("null");
        default:
            v.type = Valeur::Type::Nombre;
            return nombre(v.nombre);
        }
    }

    bool objet(Valeur& v, int profondeur) {
        v.type = Valeur::Type::Objet;
        ++m_p;
        blancs();
        // The empty object is accepted here only. Inside the loop a quote is required after each
        // comma, which is what refuses {"a":1,}.
        if (m_p != m_fin && *m_p == '}') return ++m_p, true;
        while (true) {
            blancs();
            QString cle;
            if (m_p == m_fin || *m_p != '"' || !chaine(cle)) return false;
            blancs();
            if (m_p == m_fin || *m_p++ != ':') return false;
            Valeur membre;
            if (!valeur(membre, profondeur + 1)) return false;
            v.objet.push_back(Membre{std::move(cle), std::move(membre)});
            blancs();
            if (m_p == m_fin) return false;
            const char c = *m_p++;
            if (c == '}') return true;
            if (c != ',') return false;
        }
    }

    bool tableau(Valeur& v, int profondeur) {
        v.type = Valeur::Type::Tableau;
        ++m_p;
        blancs();
        if (m_p != m_fin && *m_p == ']') return ++m_p, true;
        while (true) {
            Valeur element;
            // After a comma, a closing bracket reaches nombre through valeur and is refused there,
            // so [1,] fails.
            if (!valeur(element, profondeur + 1)) return false;
            v.tableau.push_back(std::move(element));
            blancs();
            if (m_p == m_fin) return false;
            const char c = *m_p++;
            if (c == ']') return true;
            if (c != ',') return false;
        }
    }

    static bool chiffre(char c) { return c >= '0' && c <= '9'; }

    bool nombre(QByteArray& texte) {
        const char* debut = m_p;
        if (m_p != m_fin && *m_p == '-') ++m_p;
        if (m_p == m_fin) return false;
        // A leading zero stands alone: for "01" the method stops after the 0, and the caller then
        // refuses the 1 because it expected a separator or the end.
        if (*m_p == '0')
            ++m_p;
        else if (chiffre(*m_p))
            while (m_p != m_fin && chiffre(*m_p))
                ++m_p;
        else
            return false;
        if (m_p != m_fin && *m_p == '.') {
            ++m_p;
            if (m_p == m_fin || !chiffre(*m_p)) return false;
            while (m_p != m_fin && chiffre(*m_p))
                ++m_p;
        }
        if (m_p != m_fin && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_fin && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_fin || !chiffre(*m_p)) return false;
            while (m_p != m_fin && chiffre(*m_p))
                ++m_p;
        }
        // Copies the characters, so the value does not depend on the input buffer once parsing is
        // over.
        texte = QByteArray(debut, m_p - debut);
        return true;
    }

    bool hex4(char16_t& u) {
        if (m_fin - m_p < 4) return false;
        u = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            const char c = *m_p;
            const int d = chiffre(c)               ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
            if (d < 0) return false;
            // Each digit shifts the earlier ones up by four bits: 00E9 gives 0, 0, 0xE, then 0xE9.
            u = char16_t(u << 4 | d);
        }
        return true;
    }

    bool chaine(QString& texte) {
        ++m_p; // the opening quote
        // Bytes are gathered first and decoded once at the end, because a multi-byte UTF-8
        // character arrives here one byte at a time.
        QByteArray octets;
        while (true) {
            if (m_p == m_fin) return false;
            const char c = *m_p++;
            if (c == '"') break;
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // taken for control characters.
            if (std::uint8_t(c) < 0x20) return false;
            if (c != '\\') {
                octets.append(c);
                continue;
            }
            if (m_p == m_fin) return false;
            switch (*m_p++) {
            case '"':
                octets.append('"');
                break;
            case '\\':
                octets.append('\\');
                break;
            case '/':
                octets.append('/');
                break;
            case 'b':
                octets.append('\b');
                break;
            case 'f':
                octets.append('\f');
                break;
            case 'n':
                octets.append('\n');
                break;
            case 'r':
                octets.append('\r');
                break;
            case 't':
                octets.append('\t');
                break;
            case 'u': {
                char16_t u[2];
                if (!hex4(u[0])) return false;
                int n = 1;
                if (QChar::isHighSurrogate(u[0]) && m_fin - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                    const char* retour = m_p;
                    m_p += 2;
                    if (!hex4(u[1])) return false;
                    if (QChar::isLowSurrogate(u[1]))
                        n = 2;
                    else
                        m_p = retour;
                }
                octets.append(QString(reinterpret_cast<const QChar*>(u), n).toUtf8());
                break;
            }
            default:
                return false;
            }
        }
        texte = QString::fromUtf8(octets);
        return true;
    }

    const char* m_p;
    const char* m_fin;
};

} // namespace

std::optional<std::uint64_t> Valeur::entierNonSigne() const {
    if (type != Type::Nombre || nombre.isEmpty()) return std::nullopt;
    // Refuses a sign, a fraction or an exponent, so "-1", "1.0" and "1e3" give nothing even when
    // their value is whole.
    for (char c : nombre)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t v = 0;
    const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), v);
    // Digits alone can still overflow: 18446744073709551616 is one above the largest 64-bit value
    // and gives nothing.
    if (erreur != std::errc() || fin != nombre.data() + nombre.size()) return std::nullopt;
    return v;
}

std::optional<double> Valeur::reel() const {
    if (type != Type::Nombre) return std::nullopt;
    double v = 0;
    const auto [fin, erreur] = std::from_chars(nombre.data(), nombre.data() + nombre.size(), v);
    // A number outside the range of a double, such as 1e400, gives nothing rather than infinity.
    if (erreur != std::errc() || fin != nombre.data() + nombre.size()) return std::nullopt;
    return v;
}

const Valeur* Valeur::membre(QStringView cle) const {
    const Valeur* trouve = nullptr;
    // The scan does not stop at the first match, which is how a later duplicate wins. The pointer
    // leads into this object's own vector and is valid only while that vector is unchanged.
    for (const Membre& m : objet)
        if (m.cle == cle) trouve = &m.valeur;
    return trouve;
}

std::optional<Valeur> lire(QByteArrayView json) {
    return Lecteur(json).document();
}

QByteArray chaine(const QString& texte) {
    const QByteArray utf8 = texte.toUtf8();
    QByteArray s;
    s.reserve(utf8.size() + 2);
    s.append('"');
    for (char c : utf8) {
        switch (c) {
        case '"':
            s.append("\\\"");
            break;
        case '\\':
            s.append("\\\\");
            break;
        case '\n':
            s.append("\\n");
            break;
        case '\r':
            s.append("\\r");
            break;
        case '\t':
            s.append("\\t");
            break;
        default:
            if (std::uint8_t(c) < 0x20)
                s.append(QByteArray("\\u00") + QByteArray::number(int(c), 16).rightJustified(2, '0'));
            else
                s.append(c);
        }
    }
    s.append('"');
    return s;
}

QByteArray reel(double valeur) {
    if (!std::isfinite(valeur)) return "0";
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    return erreur == std::errc() ? QByteArray(tampon, fin - tampon) : QByteArray("0");
}

QByteArray entier(std::uint64_t valeur) {
    char tampon[24];
    // The largest value has 20 digits, so the buffer always suffices and the error needs no test.
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    return QByteArray(tampon, fin - tampon);
}

} // namespace vl::JsonExact

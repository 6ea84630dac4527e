/*
 * Turns patch packages and articulation set files into plain structures for the measurement. Bytes
 * become a plist, the first channel gives the name and the articulation set, and each
 * articulation's outputs become a list of MIDI messages. lirePatch and its helpers throw a
 * MeasureError when a file is missing or malformed, whereas readSet, patchName and description
 * report failure through their return value. MIDI numbers are kept as written, so
 * midiValueOutOfRange has to be asked before they are sent.
 */
#include "PatchReader.h"

#include "MeasureError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace vl {

namespace {

bool sameKind(const QString& status, const char* kind) {
    return status.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

// An array whose every element is a dictionary; none otherwise.
const PlistValue::Array* arrayOfDictionaries(const PlistValue& value) {
    // One element of another kind rejects the whole array, while an empty array is accepted. The
    // result points at the array held by the value, which must therefore outlive its use.
    if (!value.isArray()) return nullptr;
    for (const auto& element : value.toArray())
        if (!element.isDictionary()) return nullptr;
    return &value.toArray();
}

MeasureError formatError(const QString& path) {
    return MeasureError(
        QStringLiteral("plist"), 3840,
        QStringLiteral("Les données de « %1 » n’ont pas pu être lues car leur format est incorrect.")
            .arg(path));
}

PlistValue lirePlist(const QByteArray& bytes, const QString& path) {
    auto value = readPlist(bytes);
    if (!value) throw formatError(path);
    return std::move(*value);
}

// A plist integer as written; an unsigned one beyond the signed range stays beyond any MIDI number.
std::int64_t integer(const PlistValue& value) {
    if (value.isUnsigned() && value.toUInt64() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return value.toInt64();
}

// The patch's main channel: the first of "channels", or an empty dictionary.
PlistValue canalPrincipal(const PlistValue& data) {
    const auto* channels = arrayOfDictionaries(data["channels"]);
    // With the empty dictionary the callers need no special case: the name falls back to the
    // folder's and the articulations stay empty.
    if (!data.isDictionary() || !channels || channels->empty()) return PlistValue(PlistValue::Dictionary{});
    return channels->front();
}

QString channelName(const PlistValue& canal, const QString& packagePath) {
    if (canal["Channel_name"].isString()) return canal["Channel_name"].toString();
    // cleanPath drops a trailing slash, without which the file name would be empty. Only the last
    // extension goes: "/x/Piano.v2.patch/" gives "Piano.v2".
    return QFileInfo(QDir::cleanPath(packagePath)).completeBaseName();
}

std::vector<Sortie> outputsOf(const PlistValue& output) {
    std::vector<const PlistValue*> dictionaries;
    // An output may be a list of dictionaries or a single one; anything else, a mixed list
    // included, gives no outputs.
    if (const auto* list = arrayOfDictionaries(output))
        for (const auto& d : *list)
            dictionaries.push_back(&d);
    else if (output.isDictionary())
        dictionaries.push_back(&output);
    std::vector<Sortie> sorties;
    for (const PlistValue* d : dictionaries) {
        const PlistValue& status = (*d)["Status"];
        const PlistValue& mb1 = (*d)["MB1"];
        // An entry without a text status or an integer MB1 is dropped and the others keep their
        // order. A missing or non-integer ValueLow becomes 127.
        if (!status.isString() || !mb1.isInteger()) continue;
        const PlistValue& value = (*d)["ValueLow"];
        sorties.push_back(Sortie{status.toString(), integer(mb1), value.isInteger() ? integer(value) : 127});
    }
    return sorties;
}

} // namespace

bool Sortie::isNoteOn() const {
    return sameKind(status, "Note On");
}

bool Sortie::isController() const {
    return sameKind(status, "Controller");
}

bool Sortie::isProgramChange() const {
    return sameKind(status, "Program Change") || sameKind(status, "Program");
}

std::optional<QString> midiValueOutOfRange(const Articulation& articulation) {
    auto outside = [](std::int64_t n) { return n < 0 || n > 127; };
    for (const Sortie& s : articulation.sorties) {
        // Only the numbers that are sent: a program change carries no value.
        const std::pair<const char*, std::int64_t> checks[] = {
            {s.isNoteOn()          ? "note"
             : s.isController()    ? "contrôleur"
             : s.isProgramChange() ? "programme"
                                   : nullptr,
             s.mb1},
            {s.isNoteOn()       ? "vélocité"
             : s.isController() ? "valeur de contrôleur"
                                : nullptr,
             s.value},
        };
        // A null label means the number is not checked, so an output of unknown kind passes
        // whatever its numbers. Controller 7 with value 200 gives "valeur de contrôleur 200"; with
        // controller 300 the number is reported before its value.
        for (const auto& [what, number] : checks)
            if (what && outside(number)) return QString::fromUtf8(what) + u' ' + QString::number(number);
    }
    return std::nullopt;
}

QByteArray lireFichier(const QString& path) {
    QFile file(path);
    const QString& name = path;
    // Tested before opening, so that a missing path, a folder and a refused opening each get their
    // own error code and message.
    if (!QFileInfo(path).isFile()) {
        if (!QFileInfo::exists(path))
            throw MeasureError(
                QStringLiteral("fichier"), 260,
                QStringLiteral("Le fichier « %1 » n’a pas pu être ouvert car il n’existe pas.").arg(name));
        throw MeasureError(QStringLiteral("fichier"), 256,
                           QStringLiteral("Le fichier « %1 » n’a pas pu être ouvert.").arg(name));
    }
    if (!file.open(QIODevice::ReadOnly))
        throw MeasureError(
            QStringLiteral("fichier"), 257,
            QStringLiteral("Le fichier « %1 » n’a pas pu être ouvert car vous ne disposez pas de "
                           "l’autorisation nécessaire pour l’afficher.")
                .arg(name));
    return file.readAll();
}

std::optional<std::vector<Articulation>> articulationsOfSet(const PlistValue& set) {
    if (!set.isDictionary()) return std::nullopt;
    const auto* list = arrayOfDictionaries(set["Articulations"]);
    if (!list) return std::nullopt;
    std::vector<Articulation> articulations;
    for (const auto& entry : *list) {
        Articulation a;
        // An articulation without usable outputs is still added, and one without a name keeps "?",
        // so positions in the result match those in the set.
        a.sorties = outputsOf(entry["Output"]);
        if (entry["Name"].isString()) a.nom = entry["Name"].toString();
        articulations.push_back(std::move(a));
    }
    return articulations;
}

std::optional<std::vector<Articulation>> readSet(const QString& path) {
    QFile file(path);
    // Every failure gives the same empty result; use lireFichier where the reason must be
    // reported.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto set = readPlist(file.readAll());
    if (!set) return std::nullopt;
    return articulationsOfSet(*set);
}

Patch lirePatch(const QString& packagePath) {
    const QFileInfo info(packagePath);
    if (!info.exists())
        throw MeasureError(QStringLiteral("fichier"), 260,
                           QStringLiteral("Le patch « %1 » n’existe pas.").arg(packagePath));
    if (!info.isDir())
        throw MeasureError(QStringLiteral("fichier"), 256,
                           QStringLiteral("« %1 » n’est pas un patch : un dossier « .patch » est attendu.")
                               .arg(packagePath));
    const QDir package(packagePath);
    const QByteArray root = lireFichier(package.filePath(QStringLiteral("#Root.cst")));

    // The state is an XML plist inside a larger file, so it is cut out from the first "<?xml" to
    // the first "</plist>" after it. The 8 is the length of that closing tag: start 100 and end
    // 500 take 408 bytes, up to the tag's last character.
    const qsizetype start = root.indexOf("<?xml");
    const qsizetype end = start < 0 ? -1 : root.indexOf("</plist>", start);
    if (start < 0 || end < 0)
        throw MeasureError::mesure(1, QStringLiteral("état du plugin introuvable dans #Root.cst"));
    const PlistValue state =
        lirePlist(root.mid(start, end + 8 - start), package.filePath(QStringLiteral("#Root.cst")));
    // Well-formed XML may still hold an array or a plain value at its root, and toDictionary below
    // needs a dictionary.
    if (!state.isDictionary()) throw MeasureError::mesure(2, QStringLiteral("état du plugin illisible"));

    const QString dataPath = package.filePath(QStringLiteral("data.plist"));
    const PlistValue data = lirePlist(lireFichier(dataPath), dataPath);
    const PlistValue canal = canalPrincipal(data);

    Patch patch;
    patch.classInfo = state.toDictionary();
    patch.nom = channelName(canal, packagePath);
    // A patch without a usable articulation set is still valid: its list is just empty.
    if (canal["Channel_articulation"].isDictionary())
        patch.articulations =
            articulationsOfSet(canal["Channel_articulation"]).value_or(std::vector<Articulation>{});
    return patch;
}

QString patchName(const QString& packagePath) {
    QFile file(QDir(packagePath).filePath(QStringLiteral("data.plist")));
    std::optional<PlistValue> data;
    if (file.open(QIODevice::ReadOnly)) data = readPlist(file.readAll());
    // An unreadable or malformed data.plist is no error here; the folder's name stands in.
    if (!data) return QFileInfo(QDir::cleanPath(packagePath)).completeBaseName();
    return channelName(canalPrincipal(*data), packagePath);
}

std::optional<ComponentDescription> description(const PlistValue::Dictionary& state) {
    auto code = [&](const char* key) -> std::optional<std::uint32_t> {
        const auto it = state.find(QString::fromLatin1(key));
        if (it == state.end()) return std::nullopt;
        const PlistValue& v = it->second;
        if (v.isInteger()) {
            // A signed value keeps its bit pattern and the low 32 bits are taken: -1 becomes
            // 0xFFFFFFFF.
            const std::uint64_t bits =
                v.isUnsigned() ? v.toUInt64() : static_cast<std::uint64_t>(v.toInt64());
            return static_cast<std::uint32_t>(bits & 0xFFFFFFFFu);
        }
        if (v.isReal()) {
            const double d = v.toDouble();
            // Written as a negated range so that NaN fails too; converting a double outside the
            // target's range is undefined. A fraction is cut off below.
            if (!(d >= 0 && d < 4294967296.0)) return std::nullopt;
            return static_cast<std::uint32_t>(d);
        }
        return std::nullopt;
    };
    const auto type = code("type");
    const auto subtype = code("subtype");
    const auto manufacturer = code("manufacturer");
    if (!type || !subtype || !manufacturer) return std::nullopt;
    return ComponentDescription{*type, *subtype, *manufacturer, 0, 0};
}

} // namespace vl

/*
 * Exchanges commands and answers with a Lua script through files in one folder. `preparer` writes
 * the script and a command carrying a fresh token; the script runs when started from Kontakt,
 * executes the command and writes back the token, a status and its result lines. `attendre` then
 * polls the answer file, and `readAnswer` accepts only bytes that open with the expected token, so
 * a leftover answer is not mistaken for the new one. The layout of both files is fixed twice, in
 * the Lua body and in the C++ functions, and the two sides must change together.
 */
#include "KontaktLua.h"

#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>

namespace vl::KontaktLua {

namespace {

// The single slot shared by `attendre`, which clears and fills it, and `derniere`, which exposes
// it. A reference obtained from `derniere` therefore changes with the next wait.
std::optional<Answer>& last() {
    static std::optional<Answer> answer;
    return answer;
}

// What Kontakt runs. The answer is written beside its place and renamed into it, so that the
// program never reads it half-written; without `os.rename` it is written in place.
constexpr char body[] = R"LUA(
local f = io.open(D .. "commande.txt", "r")
if not f then return end
local text = f:read("a") or ""
f:close()

local parts = {}
for line in string.gmatch(text, "[^\r\n]+") do parts[#parts + 1] = line end
local command, argument, token = parts[1] or "", parts[2] or "", parts[3] or ""

local function current()
  local indices = Kontakt.get_instrument_indices()
  if type(indices) == "table" and indices[1] ~= nil then
    return indices[1], tostring(Kontakt.get_instrument_name(indices[1]))
  end
  return nil, ""
end

local index, name = current()
local lines = {}

local ok, err = pcall(function()
  if command == "liste" then
    lines[#lines + 1] = name
    if index == nil then error("aucun instrument") end
    local options = Kontakt.get_instrument_options(index) or {}
    local snapshot = tostring(options.factory_snapshot_path or "")
    local library = string.match(snapshot, "^(.-)/Snapshots/")
    lines[#lines + 1] = library or ""
    if library then
      local kept = {}
      for _, entry in Filesystem.recursive_directory(library) do
        local path = tostring(entry)
        if string.lower(string.sub(path, -4)) == ".nki" and not string.find(path, "/.", 1, true) then
          kept[#kept + 1] = path
        end
      end
      local own = nil
      for _, path in ipairs(kept) do
        if string.match(path, "([^/]+)%.[nN][kK][iI]$") == name then
          own = path
          break
        end
      end
      lines[#lines + 1] = own or ""
      if own then
        local folder = string.match(own, "^(.*)/[^/]+$")
        local siblings = {}
        for _, path in ipairs(kept) do
          if string.match(path, "^(.*)/[^/]+$") == folder then siblings[#siblings + 1] = path end
        end
        table.sort(siblings, function(a, b) return string.lower(a) < string.lower(b) end)
        for _, path in ipairs(siblings) do lines[#lines + 1] = path end
      end
    end
  elseif command == "charger" then
    Kontakt.reset_multi()
    Kontakt.load_instrument(argument)
    local _, loaded = current()
    lines[#lines + 1] = loaded
  end
end)

local content = token .. "\n" .. (ok and "ok" or "erreur") .. "\n"
if ok then content = content .. table.concat(lines, "\n") else content = content .. tostring(err) end

local target = D .. "reponse.txt"
local rename = type(os) == "table" and os.rename or nil
local path = target
if rename then path = D .. "reponse.tmp" end
local out = io.open(path, "w")
if not out then return end
out:write(content)
out:close()
if rename then rename(path, target) end
)LUA";

} // namespace

// Asked of the current `Folders` at each call, so the script, command and answer paths move
// together when it changes.
QString dossier() {
    return Folders::current().inHome(QStringLiteral("Music/VelmorTarnly"));
}

QString script() {
    return QDir(dossier()).filePath(QStringLiteral("velmortarnly.lua"));
}

QString commande() {
    return QDir(dossier()).filePath(QStringLiteral("commande.txt"));
}

QString reponse() {
    return QDir(dossier()).filePath(QStringLiteral("reponse.txt"));
}

QByteArray scriptText(const QString& folder) {
    QString path = folder;
    // Leaves exactly one slash at the end once it is added back, because the Lua body appends file
    // names directly to `D`. The size test keeps the root "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString content = path + QLatin1Char('/');
    // The lowest level whose closing bracket first appears where the string ends.
    int level = 2;
    // A path containing "]==]" would close a level 2 string too early, so level 3 is tried, and so
    // on. For "/a]==]b/" the level 2 bracket is first found at 2 instead of 8, while "]===]" is
    // first found at 8, and level 3 is used.
    for (;; ++level) {
        const QString closing = QLatin1Char(']') + QString(level, QLatin1Char('=')) + QLatin1Char(']');
        if ((content + closing).indexOf(closing) == content.size()) break;
    }
    const QString equals(level, QLatin1Char('='));
    QByteArray text = "-- VelmorTarnly : capture des sons de Kontakt (voir commande.txt / reponse.txt)\n";
    text += "local D = [" + equals.toUtf8() + "[" + content.toUtf8() + "]" + equals.toUtf8() + "]\n";
    // Drops the line feed that follows the opening of the raw string.
    text += QByteArray(body).mid(1);
    return text;
}

void ecrireScript() {
    QDir().mkpath(dossier());
    writeAtomicallyIfChanged(script(), scriptText(dossier()));
}

QByteArray commandText(const QString& commande, const QString& argument, const QString& token) {
    // The script collects non-empty lines, so an empty argument would shift the token: "liste",
    // "", "T" would be read as two parts, with T as the argument and no token. The "-" holds the
    // place. For the same reason an argument must not contain a line break.
    const QString arg = argument.isEmpty() ? QStringLiteral("-") : argument;
    return (commande + QLatin1Char('\n') + arg + QLatin1Char('\n') + token + QLatin1Char('\n')).toUtf8();
}

QString preparer(const QString& commande, const QString& argument) {
    ecrireScript();
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The old answer goes before the new command is written, so that the file, when it reappears,
    // comes from a later run of the script.
    QFile::remove(reponse());
    // The qualified name is needed because the parameter `commande` hides the function that gives
    // the file's path.
    writeAtomically(KontaktLua::commande(), commandText(commande, argument, token));
    return token;
}

std::optional<Answer> readAnswer(const QByteArray& bytes, const QString& token) {
    // Line by line: decoding the whole answer first and splitting it would copy it twice.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView all(bytes);
    qsizetype start = 0;
    // Yields the pieces between line feeds, including an empty last one after a final line feed.
    // "T\nok\nA" gives T, ok and A; "T\nok\n" gives T, ok and an empty piece. Cutting bytes is
    // sound here because a line feed byte never occurs inside a multi-byte UTF-8 character.
    auto nextLine = [&](QByteArrayView& line) {
        if (start > all.size()) return false;
        qsizetype end = all.indexOf('\n', start);
        if (end < 0) end = all.size();
        line = all.sliced(start, end - start);
        start = end + 1;
        return true;
    };
    QByteArrayView line;
    // A file without a line feed holds no status yet, so it counts as no answer and the caller
    // keeps polling.
    if (all.indexOf('\n') < 0 || !nextLine(line)) return std::nullopt;
    const QString head = decoder.decode(line);
    if (decoder.hasError() || head != token) return std::nullopt;
    Answer answer;
    if (nextLine(line)) answer.ok = QString(decoder.decode(line)) == QLatin1String("ok");
    while (nextLine(line))
        answer.lignes.append(decoder.decode(line));
    if (decoder.hasError()) return std::nullopt;
    return answer;
}

// An answer with the status "erreur" also ends the wait: the caller must look at `ok`, since an
// empty result means only that the time ran out. A missing file or another token just leads to the
// next poll. The deadline is tested before each reading, so a `delai` of zero reads nothing.
Task<std::optional<Answer>> attendre(QString token, double delai) {
    last().reset();
    Clock& clock = Clock::current();
    const double deadline = clock.now() + delai;
    while (clock.now() < deadline) {
        QFile file(reponse());
        if (file.open(QIODevice::ReadOnly)) {
            if (std::optional<Answer> answer = readAnswer(file.readAll(), token)) {
                last() = answer;
                co_return answer;
            }
        }
        co_await sleep(0.15);
    }
    co_return std::nullopt;
}

const std::optional<Answer>& derniere() {
    return last();
}

QString propre(const QString& nom) {
    // "01. Piano" and "1) Piano" both become "Piano", and "12 Strings" becomes "Strings". "1984
    // Pad" stays whole because four digits do not match, and so does "3rd Pad", whose digit is
    // followed by a letter. The pattern is anchored, so only one number goes: "1. 2. Pad" gives
    // "2. Pad".
    static const QRegularExpression numero(QStringLiteral("^\\d{1,3}(?:[.)]\\s*|\\s+)"));
    QString texte = nom;
    texte.remove(numero);
    qsizetype start = 0;
    qsizetype end = texte.size();
    auto blank = [&](qsizetype i) { return texte[i] == QLatin1Char(' ') || texte[i] == QLatin1Char('\t'); };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return texte.mid(start, end - start);
}

} // namespace vl::KontaktLua

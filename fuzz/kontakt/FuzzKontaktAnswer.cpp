// libFuzzer entry: the Kontakt bridge's answer file, as the script inside Kontakt writes it (token,
// status, then one line per piece). The input's first line is taken as the token waited for, so that
// most inputs reach the body. A read answer writes back to the bytes it came from. The input also
// serves as the folder the script is written for: the folder's long string must end where it ends.
#include "FuzzCheck.h"

#include "capturesons/KontaktLua.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using namespace vl;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype firstEnd = bytes.indexOf('\n');
    const QString token = QString::fromUtf8(bytes.left(firstEnd < 0 ? bytes.size() : firstEnd));

    if (const auto answer = KontaktLua::readAnswer(bytes, token)) {
        check(firstEnd >= 0, "an answer has a status line");
        for (const QString& line : answer->lignes) {
            check(!line.contains(QLatin1Char('\n')), "lines hold no line feed");
            (void)KontaktLua::propre(line);
        }
        // The decoder drops a byte order mark that starts a line, as UTF-8 readers do.
        if (answer->ok && !bytes.contains("\xEF\xBB\xBF")) {
            QString written = token + QStringLiteral("\nok");
            for (const QString& line : answer->lignes)
                written += QLatin1Char('\n') + line;
            check(written.toUtf8() == bytes, "an ok answer writes back to its bytes");
        }
    }
    check(!KontaktLua::readAnswer(bytes, token + QLatin1Char('x')), "another token reads nothing");

    // The folder between long brackets: the first closing bracket of the level is the string's end.
    const QString folder = QStringLiteral("/") + QString::fromUtf8(bytes).remove(QLatin1Char('\0'));
    const QByteArray script = KontaktLua::scriptText(folder);
    const qsizetype open = script.indexOf("local D = [");
    check(open >= 0, "the script names its folder");
    qsizetype at = open + 11;
    qsizetype level = 0;
    while (script[at] == '=') {
        ++level;
        ++at;
    }
    check(level >= 2 && script[at] == '[', "a long bracket opens the folder");
    const QByteArray closing = "]" + QByteArray(level, '=') + "]";
    const qsizetype end = script.indexOf(closing, at + 1);
    check(end > at, "the long bracket closes");
    QString expected = folder;
    while (expected.size() > 1 && expected.endsWith(QLatin1Char('/')))
        expected.chop(1);
    expected += QLatin1Char('/');
    check(script.sliced(at + 1, end - at - 1) == expected.toUtf8(),
          "the folder ends where the bracket closes");
    return 0;
}

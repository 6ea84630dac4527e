// libFuzzer entry: the overnight re-measuring's control files ("liste.txt", "faits.txt"), decoded,
// split into entries and handled lines, and each entry turned into the names and the package path it
// gives. Besides not crashing: UTF-8 decodes to text that encodes back to its bytes, entries are
// trimmed lines, no name an entry gives holds a slash, and no package path leads out of its root.
#include "FuzzCheck.h"

#include "measure/OvernightRules.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using namespace vl;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const OvernightRules::Lecture lecture = OvernightRules::decoder(bytes);
    if (!lecture.probleme.isEmpty()) {
        check(lecture.texte.isEmpty(), "a file that is not UTF-8 gives no text");
        return 0;
    }
    // The decoder drops a byte order mark at the start, as UTF-8 readers do.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    check(lecture.texte.toUtf8() == body, "decoded text encodes back to its bytes");

    const QString root = QStringLiteral("/patches");
    const QStringList entries = OvernightRules::entrees(lecture.texte);
    for (const QString& entry : entries) {
        check(!entry.isEmpty() && !entry.contains(QLatin1Char('\n')), "an entry is one non-empty line");
        check(!entry.startsWith(QLatin1Char('#')), "a comment is no entry");
        check(OvernightRules::withoutBlanks(entry) == entry, "an entry is trimmed");
        const QString copy = OvernightRules::copyName(entry);
        check(!copy.contains(QLatin1Char('/')) && copy.endsWith(QLatin1String(".json")),
              "a result copy's name is one file name");
        check(!OvernightRules::trackName(entry).contains(QLatin1Char('/')), "a track name holds no slash");
        if (const auto package = OvernightRules::patchPath(root, entry)) {
            check(package->startsWith(root + QLatin1Char('/')), "a package lies inside its root");
            check(!package->split(QLatin1Char('/')).contains(QStringLiteral("..")),
                  "a package path is clean");
        }
    }
    check(OvernightRules::entrees(entries.join(QLatin1Char('\n'))) == entries,
          "entries written as a list read the same");
    for (const QString& line : OvernightRules::faits(lecture.texte))
        check(!line.isEmpty() && !line.contains(QLatin1Char('\n')), "a handled entry is one non-empty line");
    return 0;
}

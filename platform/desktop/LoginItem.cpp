/*
 * Manages one autostart entry on disk, and that file is the only state: nothing is kept between
 * calls. Registering quotes the program and its arguments into one Exec value and replaces the
 * file as a whole. The status is read back from the same path by looking for keys that switch the
 * entry off, and unregistering deletes the file.
 */
#include "LoginItem.h"

#include "core/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vl::LoginItem {

namespace {

// Quoting of one argument inside an Exec value, then the escaping of a string value.
QString quoted(const QString& argument) {
    QString inner;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            inner += QLatin1Char('\\');
        inner += c;
    }
    // A single % starts a field code in an Exec value, so 50% is written as 50%%.
    inner.replace(QLatin1Char('%'), QStringLiteral("%%"));
    QString value = QLatin1Char('"') + inner + QLatin1Char('"');
    // Has to come last, because it also doubles the backslashes added in the loop: a$b becomes
    // a\$b there and "a\\$b" here.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return value;
}

// Looks at every line whatever its group, and one match is enough. Spaces around the = are ignored
// and only the value ignores case, so "Hidden = TRUE" matches Hidden and true.
bool entryFlag(const QString& text, const QString& key, const QString& value) {
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (line.left(eq).trimmed() == key &&
            line.mid(eq + 1).trimmed().compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString entryPath() {
    return QDir(Folders::current().preferences).filePath(QStringLiteral("autostart/velmortarnly.desktop"));
}

Status status() {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) return Status::notRegistered;
    const QString text = QString::fromUtf8(file.readAll());
    if (entryFlag(text, QStringLiteral("Hidden"), QStringLiteral("true"))) return Status::notRegistered;
    if (entryFlag(text, QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("false")))
        return Status::notRegistered;
    return Status::enabled;
}

QString execLine(const QString& program, const QStringList& arguments) {
    QStringList parts;
    for (const QString& part : QStringList{program} + arguments) {
        if (part.contains(QLatin1Char('\n')) || part.contains(QLatin1Char('\r'))) return {};
        parts.append(quoted(part));
    }
    return parts.join(QLatin1Char(' '));
}

bool registerApp(const QString& program, const QStringList& arguments) {
    QString path = program;
    if (path.isEmpty() && QCoreApplication::instance()) path = QCoreApplication::applicationFilePath();
    if (path.isEmpty()) return false;
    const QString exec = execLine(path, arguments);
    // Even an empty argument yields two quote marks, so an empty result can only mean a line break
    // in one of the parts.
    if (exec.isEmpty()) return false;
    const QString file = entryPath();
    if (!ensureFolder(QFileInfo(file).absolutePath())) return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=VelmorTarnly\n"
                                        "Comment=Ready for Logic\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec);
    // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
    // false and leaves the previous entry in place.
    out.write(text.toUtf8());
    return out.commit();
}

bool unregisterApp() {
    const QString file = entryPath();
    // exists() follows links and is false for a dangling one, so the link itself is tested too and
    // still gets removed.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) return true;
    return QFile::remove(file);
}

} // namespace vl::LoginItem

// libFuzzer entry: the measuring tool's patch reader. The input is a ".patch" package's two files,
// "#Root.cst" then "data.plist", split at the first "@@data.plist@@"; they are written into a package
// in a temporary folder and read as the tool reads them. The patch's name makes one plain result file
// name. The input is also one chunk of the tool's output, as the program shows its progress.
#include "FuzzCheck.h"

#include "MeasureError.h"
#include "PatchReader.h"
#include "ResultFile.h"
#include "measure/ResultIntake.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

using namespace vl;
using fuzz::check;

namespace {

std::unique_ptr<QTemporaryDir> g_folder;
QString g_package;

void writeFile(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the package's file can be written");
    check(file.write(bytes.data(), bytes.size()) == bytes.size(), "the package's file is written whole");
}

void resultName(const QString& name) {
    const QString file = resultFileName(name);
    check(file.endsWith(QLatin1String(".json")), "a result file name ends in .json");
    const QString base = file.chopped(5);
    check(!base.isEmpty() && !base.contains(QLatin1Char('/')) && !base.contains(QChar()),
          "one plain file name");
    check(base.count(QLatin1Char('.')) != base.size(), "not only dots");
    check(file.toUtf8().size() <= 255, "a name the file system takes");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = std::make_unique<QTemporaryDir>();
    check(g_folder->isValid(), "a temporary folder");
    g_package = QDir(g_folder->path()).filePath(QStringLiteral("Violins.patch"));
    check(QDir().mkpath(g_package), "the package folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArrayView marker("@@data.plist@@");
    const qsizetype cut = input.indexOf(marker);
    const QByteArrayView root = cut < 0 ? input : input.first(cut);
    const QByteArrayView plist = cut < 0 ? QByteArrayView() : input.sliced(cut + marker.size());
    writeFile(QDir(g_package).filePath(QStringLiteral("#Root.cst")), root);
    writeFile(QDir(g_package).filePath(QStringLiteral("data.plist")), plist);

    try {
        const Patch patch = lirePatch(g_package);
        check(patchName(g_package) == patch.nom, "the name alone reads the same");
        (void)description(patch.classInfo);
        for (const Articulation& a : patch.articulations)
            for (const Sortie& s : a.sorties)
                (void)(s.isNoteOn() || s.isController() || s.isProgramChange());
        resultName(patch.nom);
    } catch (const MeasureError&) {
    }
    resultName(QString::fromUtf8(input));

    if (const auto line = MesureTarnly::progressLine(input.toByteArray())) {
        check(!line->isEmpty() && line->size() <= 90, "a progress line is short");
        check(!line->contains(QLatin1Char('\n')), "a progress line is one line");
    }
    return 0;
}

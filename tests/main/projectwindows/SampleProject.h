#pragma once

#include "../project/TestFiles.h"

#include "sim/ProjectDataWriter.h"

#include "project/ProjetLogic.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

namespace vl::test {

// A small project: two instrument tracks with regions and articulation sets, an instrument track
// without regions on a strip of its own, an audio track without regions, and a folder of undo
// data, project file backups and audio beside its project data.
//   1 "Inst 1"  strip 3 (instrument), a region, set "03 Horns [Sustain]"
//   2 "Violins" strip 4 (instrument), a region, set "Violins"
//   3 "Pad"     strip 5 (instrument), no region, set "Pad Set"
//   4 "Vox"     strip 6 (audio), no region
inline QString sampleProject(const QString& dossier, const QString& nom = QStringLiteral("Song")) {
    sim::ProjectDataWriter c;
    c.auco(3, "Inst 1", 0x43).auco(4, "Violins", 0x43).auco(5, "Pad", 0x43).auco(6, "Vox", 0x40);
    c.envi(100, "Inst 1", 4).envi(200, "Violins", 5).envi(300, "Pad", 6).envi(400, "Vox", 7);
    c.genm(100, sim::setArchive(QStringLiteral("03 Horns [Sustain]"), {QStringLiteral("Sustain")}));
    c.genm(200, sim::setArchive(QStringLiteral("Violins"), {QStringLiteral("Legato")}));
    c.genm(300, sim::setArchive(QStringLiteral("Pad Set"), {QStringLiteral("Long")}));
    c.mseq(7, "Arrangement").trak(0, 100).trak(1, 200).trak(2, 300).trak(3, 400);
    // Region records lie on a 16-byte grid.
    c.evsq(7, sim::ProjectDataWriter::region(100) + QByteArray(8, 0) + sim::ProjectDataWriter::region(200));
    const QString paquet = c.package(dossier, nom);
    ecrire(paquet + "/Alternatives/000/Undo Data.nosync/undo1", QByteArray(9000, 'u'));
    ecrire(paquet + "/Alternatives/000/Project File Backups/ProjectData 1", QByteArray(7000, 'b'));
    ecrire(paquet + "/Media/Audio Files/take.wav", QByteArray(5000, 'a'));
    return paquet;
}

// Every file of a package, relative path to bytes.
inline QMap<QString, QByteArray> packageContents(const QString& paquet) {
    QMap<QString, QByteArray> map;
    QDirIterator it(paquet, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        f.open(QIODevice::ReadOnly);
        map.insert(QDir(paquet).relativeFilePath(chemin), f.readAll());
    }
    return map;
}

} // namespace vl::test

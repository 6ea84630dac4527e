#pragma once

#include "audio/ComponentRegistry.h"
#include "core/Plist.h"

#include <QList>
#include <QString>

namespace vl::sim {

// One Audio Unit declared by a component bundle: its four-character type and its name, by
// convention "Maker: Plug-in".
struct ComponentDeclaration {
    QString type;
    QString name;
};

// A component bundle to lay out: its path under a component folder ("Acme Verb.component", or in
// a sub-folder "Acme/Acme Verb.component") and its declarations.
struct ComponentBundle {
    QString path;
    QList<ComponentDeclaration> components;
    PlistFormat format = PlistFormat::Xml;
};

// Writes a file of the simulated machine, laid out before anything reads it: plainly, without the
// atomic replacement and the sync to disk that the program's own files need. False on failure.
bool writeMachineFile(const QString& path, const QByteArray& bytes);

// Writes `Contents/Info.plist` of each bundle under `folder`, creating the folders. False when one
// could not be written.
bool writeComponentBundles(const QString& folder, const QList<ComponentBundle>& bundles);

// The declarations of every bundle under `folder` ("*.component", in sub-folders too, in name
// order), as Logic reads them at launch; a bundle whose Info.plist does not read declares nothing.
QList<ComponentDeclaration> readComponentBundles(const QString& folder);

// The effects the machine's component manager lists beside Logic: Apple's own ("appl") and one
// app-extension effect (flag 4), which Logic's insert menu offers.
QList<AudioComponentInfo> systemEffects();
// Adds them to `registry` (adding again replaces them).
void registerSystemEffects(ComponentRegistry& registry);

// The sample players' instrument components ("aumu"), named as their channel strips show them; two
// of them begin alike ("Kontakt 7", "Kontakt 8").
QList<AudioComponentInfo> samplePlayers();
// Adds them to `registry` (adding again replaces them); `removeSamplePlayers` takes them out.
void registerSamplePlayers(ComponentRegistry& registry);
void removeSamplePlayers(ComponentRegistry& registry);

} // namespace vl::sim

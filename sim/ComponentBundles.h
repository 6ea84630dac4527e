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

// Writes `Contents/Info.plist` of each bundle under `folder`, creating the folders. False when one
// could not be written.
bool writeComponentBundles(const QString& folder, const QList<ComponentBundle>& bundles);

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

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl::AudioBundles {

// One declared Audio Unit of a component bundle's "AudioComponents": its "type" and "name" when
// they are strings.
struct Declaration {
    std::optional<QString> type;
    std::optional<QString> name;
};

// The declarations of the bundle at `bundlePath` ("Contents/Info.plist", XML or binary). Nothing
// when the file is not a readable regular file, not a property list, not a dictionary, or its
// "AudioComponents" is missing or not an array of dictionaries.
std::optional<QList<Declaration>> read(const QString& bundlePath);

// The ".component" items directly in `folder`, hidden ones included, in name order; none when the
// folder cannot be listed.
QStringList list(const QString& folder);
// The ".component" items at any depth under `folder`: a bundle is not searched inside, and a
// linked folder is not followed.
QStringList walk(const QString& folder);

// A declared name "Maker: Plug-in" split at every ": ": the maker is the first piece trimmed, the
// plug-in the others joined again. With one piece there is no maker and the plug-in is the whole.
struct SplitName {
    std::optional<QString> maker;
    QString plugin;
};
SplitName split(const QString& declaredName);
// The simplified key of a declared name: the plug-in part's letters and digits, folded.
QString simpleAUName(const QString& declaredName);

} // namespace vl::AudioBundles

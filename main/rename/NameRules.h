#pragma once

#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vl::NameRules {

// The Track-menu rename commands, one path per language and wording, in the order tried.
const QList<QStringList>& renameMenuPaths();
// Roles a focused element may have to be typed into.
bool isTextField(const QString& role);
// The pattern of a header title that begins with track number `n` ("Track 12 “Strings”" matches
// 12, not 1).
QRegularExpression headerPattern(int n);
// A label text's key: folded, with every space, no-break space and narrow no-break space removed.
QString labelKey(const QString& text);
// The key is the inspector's track-name label ("piste:", "track:", "pista:").
bool estEtiquette(const QString& text);
// The key of an element's description names a panel the inspector search does not enter
// (Library, Browser, Smart Controls, the tracks' contents, the Mixer, the Piano Roll).
bool estConteneurExclu(const QString& descriptionKey);
// A field frame lies on the label's row and to its right: vertical centres less than 6 points
// apart, the field's left edge at least the label's right edge less 2 points.
bool champAcote(const QRectF& etiquette, const QRectF& champ);
// Logic's project window title: it names a package or ends with the Tracks view's name.
bool isProjectTitle(const QString& title);
// The name cut into the pieces it is typed in: 20 UTF-16 code units each.
QStringList morceaux(const QString& nom);

} // namespace vl::NameRules

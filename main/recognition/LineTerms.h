#pragma once

#include "Ligne.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>

// The vocabulary of the readers: where a recognised line lies, the tests on its text, the button
// words that are never a sound's name, and the cleaning of a recognised text into a name. Pure.
namespace vl::KontaktLecture {

inline double left(const Ligne& l) {
    return l.box.x();
}
inline double bottom(const Ligne& l) {
    return l.box.y();
}
inline double top(const Ligne& l) {
    return l.box.y() + l.box.height();
}
inline double midX(const Ligne& l) {
    return l.box.x() + l.box.width() / 2;
}
inline double midY(const Ligne& l) {
    return l.box.y() + l.box.height() / 2;
}
inline double height(const Ligne& l) {
    return l.box.height();
}
// How far the line's top edge lies below the top of the picture, in picture heights.
double y(const Ligne& l);

// The regular expression of the button and menu words of plug-in windows.
extern const QString boutons;
const QRegularExpression& buttonsExpression();

// A regular expression with the Unicode meanings of \w, \s, \d and \b.
QRegularExpression expression(const QString& pattern);
// A search anywhere in the text.
bool matches(const QString& text, const QRegularExpression& re);
// User-perceived characters (grapheme clusters).
int characters(const QString& text);
// Spaces and tabs removed at both ends; line breaks stay.
QString trimmed(const QString& text);
// Every kind of white space removed at both ends, line breaks included.
QString fullyTrimmed(const QString& text);

// A stable sort on `key`, greatest first: lines of equal keys keep their order.
QList<Ligne> topFirst(QList<Ligne> lines, const std::function<double(const Ligne&)>& key);

// A recognised text turned into a sound's name: bullets, menu marks, a ".nki" ending, what
// follows a guillemet, '@' or '|', trailing asterisks and a leading item number removed.
QString nettoyer(const QString& text);

} // namespace vl::KontaktLecture

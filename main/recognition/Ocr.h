#pragma once

#include "Ligne.h"

#include "core/Task.h"
#include "windowpictures/WindowCapture.h"

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vl::KontaktLecture {

// The windows of `pid` that may be the one to read: wider than 200 points, in content order.
QList<ShareableWindow> candidats(const ShareableContent& content, std::int32_t pid);

// Which candidate shows the window titled `titre` whose Accessibility frame is `reference`: the
// one of that exact title, else the nearest in position (under 40 points), else the first of the
// same size (under 12 points each way) that is no project window. An index into `candidates`.
std::optional<qsizetype> pickWindow(const QList<ShareableWindow>& candidates, const QString& titre,
                                    const std::optional<QRectF>& reference);

// The recognised lines of the window of Logic (`pid`) titled `titre`, in recognition order:
// the window captured alone at twice its size, or else the part of the display under its
// Accessibility frame. Empty on every failure, with the report lines of the failures.
// Main thread; the recognition runs on the recognition thread.
Task<QList<Ligne>> ocr(QString titre, std::int32_t pid);

// Recognises a picture: its lines with the grey level beside each. Any thread.
QList<Ligne> lire(const QImage& image);

} // namespace vl::KontaktLecture

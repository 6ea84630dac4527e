#pragma once

#include "core/Installed.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

namespace vl {

// One recognised line of text.
struct TextObservation {
    // The best candidate's text, without its line break; nothing trimmed.
    QString text;
    // Normalised to the picture, origin at the bottom left, y growing upwards.
    QRectF box;
};

// Text recognition of a picture: English, French and Spanish together, no dictionary
// correction, no minimum text height. Texts that stand apart on one row come back as separate
// lines. Any thread; a failure gives no lines.
class TextRecognition {
public:
    virtual ~TextRecognition() = default;
    virtual QList<TextObservation> recognize(const QImage& image) = 0;

    // The installed recognition, else the engine's.
    static TextRecognition& current();
    // Runs `work` on the recognition thread: one thread kept for the program's life, so that its
    // engine is started once.
    static void runInBackground(std::function<void()> work);
};

// The Tesseract engine: one per thread that uses it, started on its first use there.
class TesseractRecognition final : public TextRecognition {
public:
    QList<TextObservation> recognize(const QImage& image) override;
    // Starts this thread's engine now (it is otherwise started by the first recognition). False
    // when the engine or its language data cannot be loaded.
    static bool start();
};

// The engine, unless a scope installs another recognition.
template <> struct ProcessDefault<TextRecognition> { static TextRecognition& object(); };

inline TextRecognition& TextRecognition::current() {
    return Installed<TextRecognition>::get();
}

// Installs a recognition for the lifetime of the scope.
using ScopedTextRecognition = Installed<TextRecognition>::Scope;

} // namespace vl

/*
 * Paints each simulated player scene, runs the text recognition on the picture and draws a red
 * frame around each line it read, so that the result can be judged by eye.
 */
#include "RecognitionScreenshots.h"

#include "logic/Texts.h"
#include "recognition/Ocr.h"
#include "sim/PlayerScenes.h"

#include <QDir>
#include <QPainter>

namespace vl {

bool saveRecognitionScreenshots(const QString& folder) {
    // The folder must exist already, as QImage::save creates none.
    const QDir dir(folder);
    const QString sound = L(QStringLiteral("Warm Strings"), QStringLiteral("Violons Détachés"),
                            QStringLiteral("Cuerdas Pizzicato"));
    bool ok = true;
    int index = 0;
    for (const sim::PlayerSceneInfo& info : sim::playerScenes()) {
        ++index;
        const QSize pixels = (info.size * 2).toSize();
        QImage image =
            sim::PluginPictures::paint(sim::playerPicture(info.scene, sound), pixels, info.size.width());
        const QList<KontaktLecture::Ligne> lines = KontaktLecture::lire(image);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(220, 30, 30), 2));
        // A box is in fractions of the picture with y counted from the bottom, while QPainter
        // counts from the top: y 0.1 and height 0.2 in 400 pixels give a top edge at 280.
        for (const KontaktLecture::Ligne& l : lines)
            painter.drawRect(QRectF(l.box.x() * pixels.width(),
                                    (1 - l.box.y() - l.box.height()) * pixels.height(),
                                    l.box.width() * pixels.width(), l.box.height() * pixels.height()));
        painter.end();
        const QString name =
            QStringLiteral("player-%1-%2.png")
                .arg(index, 2, 10, QLatin1Char('0'))
                .arg(QString::fromUtf8(info.plugin).toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
        ok = image.save(dir.filePath(name), "PNG") && ok;
    }
    return ok;
}

} // namespace vl

/*
 * Saves pictures of what text recognition finds in drawn player windows, then of the
 * improvement-data window and the teaching and naming dialogs. Each scene is painted, read by
 * KontaktLecture::lire and saved with a red frame around every line found. The boxes are fractions
 * of the picture with y counted from the bottom, while Qt paints from the top, so both the reading
 * loop and the made-up dialog lines convert between the two.
 */
#include "RecognitionScreenshots.h"

#include "PictureFile.h"
#include "desktop/Alerts.h"
#include "recognition/AmeliorationEtat.h"
#include "recognition/AmeliorationVue.h"
#include "recognition/Dialogues.h"
#include "recognition/Ocr.h"
#include "sim/PlayerScenes.h"
#include "texts/Texts.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

namespace vl {

namespace {

// The teaching dialog with and without a guess, and the naming dialog.
bool saveDialogs(const QDir& dir, const QString& sound) {
    const QString player = QStringLiteral("Zebra");
    const QString track = L(QStringLiteral("Strings"), QStringLiteral("Cordes"), QStringLiteral("Cuerdas"));
    // `top` is measured down from the upper edge, while the box keeps its lower edge measured from
    // the bottom: a top of 0.09 gives y = 1 - 0.09 - 0.04 = 0.87.
    const auto line = [](const QString& text, double left, double top) {
        return KontaktLecture::Ligne{text, QRectF(left, 1 - top - 0.04, 0.3, 0.04)};
    };
    const QList<KontaktLecture::Ligne> lines = {
        line(QStringLiteral("Copy"), 0.05, 0.02),
        line(QStringLiteral("Paste"), 0.15, 0.02),
        line(sound, 0.38, 0.09),
        line(QStringLiteral("Cutoff"), 0.1, 0.6),
        line(QStringLiteral("Bright Keys Layer"), 0.1, 0.4),
        line(QStringLiteral("Velocity Curve 2"), 0.5, 0.7),
    };
    bool ok = true;
    // Both rounds use the same lines; the first passes the sound as the guess, the second an empty
    // optional, which also selects the file name.
    for (const std::optional<QString>& guess : {std::optional<QString>(sound), std::optional<QString>()}) {
        const ReglesLecture::Offre offert = ReglesLecture::offre(lines, player, track, guess);
        ok = saveAlert(ReglesLecture::nameAlert(player, track, lines, offert, guess),
                       dir.filePath(guess ? QStringLiteral("dialog-teach-guess.png")
                                          : QStringLiteral("dialog-teach.png"))) &&
             ok;
    }
    return saveAlert(ReglesLecture::textAlert(player, track),
                     dir.filePath(QStringLiteral("dialog-name.png"))) &&
           ok;
}

// The improvement-data window with the menu's heading, then with the reminder's and the message
// of a choice with nothing ticked; kinds with nothing to send are disabled.
bool saveImprovementWindow(const QDir& dir) {
    AmeliorationEtat etat;
    etat.charger(false);
    bool ok = true;
    {
        // The scope destroys this window before the state is loaded again for the reminder.
        AmeliorationVue vue(etat);
        ok = savePicture(&vue, dir.filePath(QStringLiteral("improvement.png"))) && ok;
    }
    etat.charger(true);
    for (const AmeliorationEtat::Ligne& l : etat.lignes())
        etat.setCoche(l.id, false);
    // Called once every line is unticked and before the window is built, so that the message about
    // an empty choice is in the picture.
    etat.envoyer();
    AmeliorationVue vue(etat);
    return savePicture(&vue, dir.filePath(QStringLiteral("improvement-reminder.png"))) && ok;
}

} // namespace

bool saveRecognitionScreenshots(const QString& folder) {
    const QDir dir(folder);
    const QString sound = L(QStringLiteral("Warm Strings"), QStringLiteral("Violons Détachés"),
                            QStringLiteral("Cuerdas Pizzicato"));
    bool ok = true;
    int index = 0;
    for (const sim::PlayerSceneInfo& info : sim::playerScenes()) {
        ++index;
        // Two pixels per point: a scene 400 points wide is painted 800 pixels wide, with 400 still
        // passed as its width.
        const QSize pixels = (info.size * 2).toSize();
        QImage image =
            sim::PluginPictures::paint(sim::playerPicture(info.scene, sound), pixels, info.size.width());
        // Read before the frames are drawn, or the red strokes would be part of the image being
        // recognised.
        const QList<KontaktLecture::Ligne> lines = KontaktLecture::lire(image);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(220, 30, 30), 2));
        // In a picture 1000 pixels high, a box with y 0.87 and height 0.04 starts (1 - 0.87 -
        // 0.04) × 1000 = 90 pixels from the top.
        for (const KontaktLecture::Ligne& l : lines)
            painter.drawRect(QRectF(l.box.x() * pixels.width(),
                                    (1 - l.box.y() - l.box.height()) * pixels.height(),
                                    l.box.width() * pixels.width(), l.box.height() * pixels.height()));
        painter.end();
        // The index is padded to two digits and keeps scenes of the same plug-in apart: "SINE
        // Player" as the first scene would give player-01-sine-player.png.
        const QString name =
            QStringLiteral("player-%1-%2.png")
                .arg(index, 2, 10, QLatin1Char('0'))
                .arg(QString::fromUtf8(info.plugin).toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
        ok = image.save(dir.filePath(name), "PNG") && ok;
    }
    ok = saveImprovementWindow(dir) && ok;
    return saveDialogs(dir, sound) && ok;
}

} // namespace vl

// The project open in Logic, and the wait for the end of Logic's save.
#include "ProjetLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vl::ProjetLogic {

namespace {

constexpr int sondagesMax = 120;
constexpr double intervalle = 0.5;
constexpr int inchangesRequis = 3;
constexpr int pollsWithNothingToSave = 8;

bool insidePackage(const QString& chemin) {
    return chemin.endsWith(QLatin1String(".logicx")) || chemin.contains(QLatin1String(".logicx/"));
}

// The local path a document text names: a file URL's path, or the text itself when it has no
// scheme. Nothing for other URLs and for file URLs of another machine.
std::optional<QString> localPath(const QString& document) {
    QUrl url(document, QUrl::StrictMode);
    // Tolerate a file URL with unescaped characters rather than take it for a path.
    if (!url.isValid() && document.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        url = QUrl(document, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) return document;
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return std::nullopt;
    const QString hote = url.host();
    if (!hote.isEmpty() && hote.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url.path(QUrl::FullyDecoded);
}

} // namespace

std::optional<QString> paquetDuDocument(const QString& document) {
    if (document.isEmpty()) return std::nullopt;
    auto local = localPath(document);
    if (!local || local->isEmpty() || local->contains(QChar(0))) return std::nullopt;
    QString chemin = *local;
    while (chemin.size() > 1 && chemin.endsWith(u'/'))
        chemin.chop(1);
    if (!insidePackage(chemin)) return std::nullopt;
    // Up to the package: drop the last component while the path does not end with ".logicx".
    while (!chemin.endsWith(QLatin1String(".logicx"))) {
        const qsizetype barre = chemin.lastIndexOf(u'/');
        if (barre < 0 || chemin == QLatin1String("/")) break;
        chemin = barre == 0 ? QStringLiteral("/") : chemin.left(barre);
    }
    return chemin;
}

std::optional<QString> projetOuvert(const LogicWindowSource& logic) {
    const auto documents = logic.documents();
    if (!documents) return std::nullopt;
    for (const auto& document : *documents) {
        if (!document) continue;
        if (auto paquet = paquetDuDocument(*document)) return paquet;
    }
    return std::nullopt;
}

Task<bool> attendreFinEnregistrement(QString paquet, QDateTime avant) {
    int inchanges = 0;
    QString previousOne;
    for (int sondage = 0; sondage < sondagesMax; ++sondage) {
        co_await sleep(intervalle);
        const auto fichier = donnees(paquet);
        if (!fichier) {
            inchanges = 0;
            continue;
        }
        const QFileInfo info(*fichier);
        bool enCours = false;
        for (const QString& nom : info.absoluteDir().entryList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot)) {
            if (nom.endsWith(QLatin1String(".bak"))) {
                enCours = true;
                break;
            }
        }
        QDateTime date = info.lastModified();
        if (!date.isValid()) date = passeLointain();
        const QString signature = QString::number(double(date.toMSecsSinceEpoch()) / 1000.0, 'g', 17) + u'-' +
                                  QString::number(info.size());
        if (!enCours) {
            if (date > avant && signature == previousOne) {
                if (++inchanges >= inchangesRequis) co_return true;
            } else {
                inchanges = 0;
            }
            if (sondage >= pollsWithNothingToSave && !(date > avant)) co_return true;
        } else {
            inchanges = 0;
        }
        previousOne = signature;
    }
    co_return false;
}

} // namespace vl::ProjetLogic

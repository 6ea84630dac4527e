#pragma once

#include "LogicTest.h"
#include "finishing/Finition.h"
#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vl::test {

// The windows of the finishing, as calls counted.
struct CountedWindows final : Finition::Windows {
    int panneau = 0, panelHidden = 0, avertissement = 0, avertissementCache = 0;
    void montrerPanneau() override { ++panneau; }
    void hidePanel() override { ++panelHidden; }
    void showWarning() override { ++avertissement; }
    void hideWarning() override { ++avertissementCache; }
};

// A test of the finishing against the simulated Logic: its own workspace and event stream, the
// report folder in the temporary home, and a project package under the temporary root.
class FinishingTest : public LogicTest {
protected:
    FinishingTest() {
        QDir().mkpath(env.folders().developer());
        finition.setWindows(&windows);
    }

    QString paquet(const QString& nom = QStringLiteral("Film.logicx")) const {
        return QDir(env.root()).filePath(nom);
    }
    QString logFileText() const {
        return QString::fromUtf8(
            readAll(QDir(env.folders().developer()).filePath(QStringLiteral("finition.txt"))));
    }
    QByteArray fiche(const QString& package) const {
        return readAll(QDir(package).filePath(Finition::ficheNom));
    }

    // A record; `pistes` as (name, family, vendor, bank).
    static QByteArray record(const QList<QStringList>& pistes, const QString& reserve = {}, int vides = 0,
                             bool fait = false, std::optional<bool> sousPiles = std::nullopt) {
        QJsonArray list;
        for (const QStringList& p : pistes)
            list.append(QJsonObject{{"nom", p[0]}, {"famille", p[1]}, {"editeur", p[2]}, {"banque", p[3]}});
        QJsonArray empty;
        for (int i = 1; i <= vides; ++i)
            empty.append(QStringLiteral("Vide %1").arg(i));
        QJsonObject o{{"version", 1},      {"cree", "2026-12-16T09:00:00Z"},
                      {"duree", 12.5},     {"fait", fait},
                      {"couleurVides", 3}, {"vides", empty},
                      {"pistes", list},    {"extra", "kept out"}};
        if (!reserve.isEmpty()) o.insert("reserve", reserve);
        if (sousPiles) o.insert("sousPiles", *sousPiles);
        return QJsonDocument(o).toJson();
    }

    template <typename T> T run(Task<T> task) { return test::run(env.clock(), std::move(task)); }
    // Runs the clock until the finishing run has ended.
    void finish() {
        ASSERT_TRUE(env.clock().runUntil([&] { return !finition.occupe(); }, 10'000'000));
    }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    CountedWindows windows;
    Finition finition;
};

} // namespace vl::test

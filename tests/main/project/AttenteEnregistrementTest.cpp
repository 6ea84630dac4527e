#include "TestFiles.h"

#include "sim/ProjectDataWriter.h"

#include "project/ProjetLogic.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace vl::ProjetLogic;

constexpr double reference = 1'700'000'000;

// Waits on the manual clock; `pendant` runs at chosen moments of the wait to play Logic's save.
class SaveWaitTest : public EnvTest {
protected:
    void SetUp() override {
        paquet = QDir(env.root()).filePath("Song.logicx");
        donnees = paquet + "/Alternatives/000/ProjectData";
    }
    // At `secondes` after the start of the wait (polls happen at 0.5, 1.0, 1.5 … s).
    void a(double secondes, std::function<void()> action) {
        env.clock().schedule(secondes, std::move(action));
    }
    std::pair<bool, double> attendre() {
        const double debut = env.clock().now();
        const bool fini = run(
            env.clock(), attendreFinEnregistrement(paquet, QDateTime::fromSecsSinceEpoch(qint64(reference))));
        return {fini, env.clock().now() - debut};
    }
    void sauver(double date, const QByteArray& octets = "saved") {
        ecrire(donnees, octets);
        dater(donnees, date);
    }
    QString paquet;
    QString donnees;
};

TEST_F(SaveWaitTest, FourIdenticalPollsAfterTheReference) {
    sauver(reference + 10);
    const auto [fini, duree] = attendre();
    EXPECT_TRUE(fini);
    EXPECT_DOUBLE_EQ(duree, 2.0); // the 4th poll
}

TEST_F(SaveWaitTest, ABakFileResetsTheCount) {
    sauver(reference + 10);
    const QString bak = paquet + "/Alternatives/000/ProjectData.bak";
    a(1.25, [&] { ecrire(bak, "x"); }); // seen by the 3rd poll
    a(1.75, [&] { QFile::remove(bak); });
    const auto [fini, duree] = attendre();
    EXPECT_TRUE(fini);
    EXPECT_DOUBLE_EQ(duree, 3.0); // polls 4, 5 and 6 count again after the reset
}

TEST_F(SaveWaitTest, AFileThatKeepsChanging) {
    sauver(reference + 10);
    a(0.75, [&] { sauver(reference + 11, "bigger save"); });
    const auto [fini, duree] = attendre();
    EXPECT_TRUE(fini);
    EXPECT_DOUBLE_EQ(duree, 2.5);
}

TEST_F(SaveWaitTest, NothingToSaveAtTheNinthPoll) {
    sauver(reference - 100);
    const auto [fini, duree] = attendre();
    EXPECT_TRUE(fini);
    EXPECT_DOUBLE_EQ(duree, 4.5);

    // A date equal to the reference is not later either.
    sauver(reference);
    EXPECT_DOUBLE_EQ(attendre().second, 4.5);
}

TEST_F(SaveWaitTest, NoFileOrNoEndFalseAfterAMinute) {
    auto [fini, duree] = attendre();
    EXPECT_FALSE(fini);
    EXPECT_DOUBLE_EQ(duree, 60.0);

    // A save that never ends: the ".bak" file stays.
    sauver(reference - 100);
    ecrire(paquet + "/Alternatives/000/ProjectData.bak", "x");
    std::tie(fini, duree) = attendre();
    EXPECT_FALSE(fini);
    EXPECT_DOUBLE_EQ(duree, 60.0);
}

TEST_F(SaveWaitTest, TheFileAppearsWhileWaiting) {
    a(3.2, [&] { sauver(reference + 1); });
    const auto [fini, duree] = attendre();
    EXPECT_TRUE(fini);
    EXPECT_DOUBLE_EQ(duree, 5.0); // first seen at 3.5 s, then three more identical polls
}

TEST(DocumentDeLogic, Paquet) {
    struct Cas {
        QString document;
        std::optional<QString> paquet;
    };
    const Cas cas[] = {
        {"file:///Users/ana/Music/My%20Song.logicx/", "/Users/ana/Music/My Song.logicx"},
        {"file:///Users/ana/Music/Song.logicx", "/Users/ana/Music/Song.logicx"},
        {"/Users/ana/Music/Song.logicx", "/Users/ana/Music/Song.logicx"},
        {"/Users/ana/Music/With space.logicx", "/Users/ana/Music/With space.logicx"},
        {"file:///Users/ana/Song.logicx/Alternatives/000/ProjectData", "/Users/ana/Song.logicx"},
        {"/Users/ana/Song.logicx/Alternatives/000", "/Users/ana/Song.logicx"},
        {QStringLiteral("file:///Users/ana/%E6%9B%B2.logicx"), QStringLiteral("/Users/ana/曲.logicx")},
        {"/Users/ana/Song.logic", std::nullopt},
        {"/Users/ana/Song.logicxy/file", std::nullopt},
        {"file:///Users/ana/Notes.txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.document.toStdString());
        EXPECT_EQ(paquetDuDocument(c.document), c.paquet);
    }
}

} // namespace
} // namespace vl::test

/*
 * Checks the banner that offers to make missing plug-in pictures, shows the progress of the batch
 * and otherwise takes no space. The fixture supplies three plug-ins and a picture store that is a
 * plain set of names, so a capture is one insertion into that set. Banner and batch meet in
 * ThumbBatch::shared(), whose running state picks the page; a test that sets this state or the
 * language by hand puts it back.
 */
#include "InsertionFixture.h"

#include "core/Defaults.h"
#include "insertion/ThumbBatchBanner.h"
#include "insertion/ThumbCapture.h"
#include "texts/Texts.h"
#include "texts/UiLanguage.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

namespace vl {
namespace {

class ThumbBatchBannerTest : public test::InsertionTest {
protected:
    // A Later click in another test is kept in the defaults and would hide the banner here.
    // start() comes before the lines that use insertion and library, which it creates.
    void SetUp() override {
        Defaults::current().remove("thumbBannerHidden");
        logic = logicWith({});
        start();
        RackPictures pictures;
        pictures.hasThumb = [this](const QString& key) { return thumbs.contains(key); };
        pictures.captureNewWindow = [this](ax::Element, ax::Pid, QList<ax::Element>, QString plugin, bool,
                                           double) -> Task<bool> {
            // Stores the name itself, while hasThumb looks up a key; for these three plug-ins the
            // two are the same.
            thumbs.insert(plugin);
            co_return true;
        };
        insertion->setPictures(pictures);
        library->setPlugins({{"Limiter", "Dynamics", {"Dynamics", "Limiter"}},
                             {"Compressor", "Dynamics", {"Dynamics", "Compressor"}},
                             {"Channel EQ", "EQ", {"EQ", "Channel EQ"}}});
    }
    std::unique_ptr<sim::SimulatedLogic> logic;
    QSet<QString> thumbs;
};

TEST_F(ThumbBatchBannerTest, OfferCountsTheMissingPicturesAndHidesWhenNoneIsMissing) {
    ThumbBatchBanner banner(*insertion);
    EXPECT_EQ(banner.shown(), ThumbBatchBanner::Shown::offer);
    EXPECT_EQ(banner.headline()->text(), QStringLiteral("3 plugins have no thumbnail yet."));
    EXPECT_TRUE(banner.createButton()->isEnabled());

    library->setBusy(true);
    EXPECT_FALSE(banner.createButton()->isEnabled());
    EXPECT_TRUE(banner.laterButton()->isEnabled());
    library->setBusy(false);

    thumbs = {"Limiter", "Compressor", "Channel EQ"};
    // The set is plain data and tells nobody of a change, so the banner has to be asked to count
    // again.
    banner.refresh();
    EXPECT_EQ(banner.shown(), ThumbBatchBanner::Shown::nothing);
    EXPECT_TRUE(banner.isHidden()) << "takes no space";
}

TEST_F(ThumbBatchBannerTest, ButtonsStackInANarrowColumn) {
    ThumbBatchBanner banner(*insertion);
    banner.resize(400, 120);
    EXPECT_TRUE(banner.buttonsInRow());
    banner.resize(120, 200);
    EXPECT_FALSE(banner.buttonsInRow());

    // At the height it asks for, each wrapped text gets the lines it needs, in both pages.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "progress" : "offer");
        // Switches the page without running a batch.
        ThumbBatch::shared().setRunning(running);
        for (const int width : {120, 150, 300}) {
            // The first size brings the width, so that the buttons stand in a row or a stack
            // before the height is asked for; its height of 10 is replaced at once. activate()
            // then places the children without waiting for an event loop.
            banner.resize(width, 10);
            banner.resize(width, banner.heightForWidth(width));
            banner.layout()->activate();
            for (const QLabel* label : banner.findChildren<QLabel*>()) {
                // The banner is never shown on screen, so isVisible() would be false for each
                // label; isVisibleTo() tells which ones belong to the current page.
                if (!label->isVisibleTo(&banner) || !label->wordWrap()) continue;
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << width << " " << label->text().toStdString();
            }
        }
    }
    ThumbBatch::shared().setRunning(false);
}

// Each button's label fits the button at every column width, in every language.
TEST_F(ThumbBatchBannerTest, ButtonLabelsAreWholeInANarrowColumn) {
    for (const char* language : {"en", "fr", "es"}) {
        UiLanguage::choose(QString::fromLatin1(language));
        ThumbBatchBanner banner(*insertion);
        for (const int width : {120, 150, 300}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            banner.resize(width, 10);
            banner.resize(width, banner.heightForWidth(width));
            banner.layout()->activate();
            for (const QPushButton* button : {banner.createButton(), banner.laterButton()}) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
                EXPECT_LE(button->geometry().right(), width) << button->text().toStdString();
            }
        }
        // Tested at 300, the last width of the loop.
        EXPECT_EQ(banner.createButton()->text(), vl::tr("Create Thumbnails"))
            << "the whole label where it fits";
    }
    UiLanguage::choose(QStringLiteral("en"));
}

TEST_F(ThumbBatchBannerTest, LaterIsForGood) {
    {
        ThumbBatchBanner banner(*insertion);
        banner.laterButton()->click();
        EXPECT_EQ(banner.shown(), ThumbBatchBanner::Shown::nothing);
    }
    // The same three pictures are still missing, so it is the stored choice that keeps this second
    // banner away.
    ThumbBatchBanner again(*insertion);
    EXPECT_EQ(again.shown(), ThumbBatchBanner::Shown::nothing);
}

// The batch pauses at once when Logic is not in front: a click on Create must not take it.
TEST_F(ThumbBatchBannerTest, CreateRunsTheBatchWithLogicInFrontAndShowsProgress) {
    ThumbBatchBanner banner(*insertion);
    banner.createButton()->click();
    EXPECT_EQ(banner.shown(), ThumbBatchBanner::Shown::progress);
    EXPECT_EQ(banner.progressBar()->maximum(), 3);
    // The clock has not moved yet: the page and its count of 0 out of 3 are there as soon as the
    // click returns.
    EXPECT_TRUE(banner.progressText()->text().startsWith("Creating thumbnails: 0\u00a0/\u00a03"));
    env.clock().runUntil([] { return !ThumbBatch::shared().running(); });
    EXPECT_EQ(library->message(), QStringLiteral("✓ 3 thumbnails created out of 3."));
    EXPECT_EQ(banner.shown(), ThumbBatchBanner::Shown::nothing);
}

TEST_F(ThumbBatchBannerTest, StopKeepsTheProgressUntilTheBatchEnds) {
    ThumbBatchBanner banner(*insertion);
    banner.createButton()->click();
    // The first plug-in is already under way, so it is finished and pictured; the stop holds back
    // the other two, which the offer then counts.
    banner.stopButton()->click();
    EXPECT_EQ(banner.shown(), ThumbBatchBanner::Shown::progress);
    env.clock().runUntil([] { return !ThumbBatch::shared().running(); });
    EXPECT_EQ(banner.shown(), ThumbBatchBanner::Shown::offer);
    EXPECT_EQ(banner.headline()->text(), QStringLiteral("2 plugins have no thumbnail yet."));
}

} // namespace
} // namespace vl

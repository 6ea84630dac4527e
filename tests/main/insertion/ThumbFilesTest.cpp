/*
 * Checks the import of thumbnails from image files, either one picture for a chosen plug-in or a
 * whole folder matched by name. For a folder, images() lists the files by extension and match()
 * pairs a plug-in key with an image key; the pictures then land in the rack's map and in its
 * folder on disk. The tests write real or damaged images below the test's root and answer the open
 * panel through a responder, which is shared state and is cleared at the end of a fixture test.
 */
#include "InsertionFixture.h"

#include "insertion/ThumbFiles.h"

#include "desktop/OpenPanel.h"

#include <QImageWriter>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

// A small picture with a colour of its own, so that the one stored can be told apart.
QImage picture(QRgb colour, int width = 24, int height = 16) {
    // The constructor leaves the pixels undefined until fill() sets them.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The writer does not create folders, hence mkpath(). The format is passed by name, so the content
// does not depend on the file's extension.
bool writeImage(const QString& path, const QImage& image, const char* format) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    return writer.write(image);
}

// Makes files that bear an image's name but cannot be decoded; a short write counts as a failure.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ThumbFilesTest : public InsertionTest {
protected:
    // Sets just the path: the folder comes into being with the first file written to it.
    ThumbFilesTest() { folder = QDir(env.root()).filePath("vignettes-a-importer"); }
    // The responders refer to locals of the tests, so none may stay in place afterwards.
    ~ThumbFilesTest() override { OpenPanel::setResponder({}); }

    void make(const QStringList& names) {
        library = std::make_unique<Library>(options);
        QList<LibPlugin> list;
        for (const QString& name : names)
            list.append(LibPlugin{name, "EQ", {"Audio Units", "Maker", name}});
        library->setPlugins(list);
        rack = std::make_unique<Rack>();
    }
    QString file(const QString& relative) const { return QDir(folder).filePath(relative); }
    bool has(const QString& plugin) const { return rack->thumbs().contains(Rack::key(plugin)); }
    // Needs has() to be true: for an unknown key value() gives a null image, which has no pixel
    // (2, 2).
    QRgb colourOf(const QString& plugin) const { return rack->thumbs().value(Rack::key(plugin)).pixel(2, 2); }

    QString folder;
};

TEST(ThumbFilesRules, MatchesExactlyThenByContainment) {
    struct Case {
        const char* what;
        QString pluginKey;
        QStringList imageKeys;
        std::optional<qsizetype> expected;
    };
    // The expected value is an index into imageKeys. An exact match is looked for in the whole
    // list first, then the first image key that contains the plug-in key or is contained in it.
    // Containment needs an image key of at least four characters, so rvr fails for rvrbpro while
    // verb is taken for verbpro. A plug-in key needs three, even for an exact match.
    const Case cases[] = {
        {"exact", "proq3", {"valhalla", "proq3"}, 1},
        {"exact before an earlier containment", "proq3", {"proq3old", "proq3"}, 1},
        {"image without the version", "fabfilterproq3", {"valhalla", "fabfilterproq"}, 1},
        {"image with more words", "proq3", {"fabfilterproq3big"}, 0},
        {"first of two containments", "decapitator", {"decapitatorv1", "decapitatorv2"}, 0},
        {"three-character image never contained", "rvrbpro", {"rvr"}, std::nullopt},
        {"three-character image matches exactly", "abc", {"abcd", "abc"}, 1},
        {"four-character image contained", "verbpro", {"verb"}, 0},
        {"two-character plug-in never imported", "ab", {"ab", "abcd"}, std::nullopt},
        {"nothing alike", "compressor", {"limiter", "gate"}, std::nullopt},
        {"no images", "compressor", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThumbFiles::match(c.pluginKey, c.imageKeys), c.expected);
    }
}

TEST_F(ThumbFilesTest, ListsImagesOfSubfoldersByExtensionWithoutEnteringLinks) {
    const QImage source = picture(qRgb(1, 2, 3));
    // One byte of content is enough, since the listing goes by extension, in capitals or small
    // letters, and does not decode the files.
    for (const char* name : {"top.png", "UPPER.JPG", "deep/er/inner.webp", "deep/x.heic", "deep/y.tiff",
                             "deep/z.jpeg", "notes.txt", "scan.tif", "noext"})
        ASSERT_TRUE(writeBytes(file(name), "x"));
    const QString outside = QDir(env.root()).filePath("elsewhere");
    ASSERT_TRUE(writeImage(QDir(outside).filePath("linked.png"), source, "png"));
    // The link leads to a real PNG, so linked.png would turn up in the list if links were
    // followed.
    ASSERT_TRUE(QFile::link(outside, file("link")));

    QStringList names;
    for (const QString& path : ThumbFiles::images(folder))
        names.append(QDir(folder).relativeFilePath(path));
    // Sorted so that the order of the walk does not matter; capitals come before small letters.
    names.sort();
    // ".tif" is offered by the single-file panel only; the folder import takes its six extensions.
    EXPECT_EQ(names, (QStringList{"UPPER.JPG", "deep/er/inner.webp", "deep/x.heic", "deep/y.tiff",
                                  "deep/z.jpeg", "top.png"}));
    EXPECT_TRUE(ThumbFiles::images(file("no-such-folder")).isEmpty());
}

TEST_F(ThumbFilesTest, ImportsAFolderMatchedByNameAndCountsEveryEntry) {
    make({"FabFilter Pro-Q 3", "Décapitator", "Décapitator", "EQ", "Valhalla Room", "Soothe2",
          "Nothing Here"});
    // This name folds to fabfilterproq, which the key of FabFilter Pro-Q 3 contains. DECAPITATOR
    // matches because case and accents are folded away.
    ASSERT_TRUE(writeImage(file("fabfilter pro-q.png"), picture(qRgb(10, 200, 10)), "png"));
    ASSERT_TRUE(writeImage(file("sub/DECAPITATOR.jpg"), picture(qRgb(200, 10, 10)), "jpeg"));
    ASSERT_TRUE(writeImage(file("eq.png"), picture(qRgb(9, 9, 9)), "png"));
    ASSERT_TRUE(writeBytes(file("valhalla room.png"), "not a picture"));
    ASSERT_TRUE(writeImage(file("valhalla.png"), picture(qRgb(0, 0, 250)), "png"));
    ASSERT_TRUE(writeBytes(file("readme.txt"), "text"));

    // The two numbers of the message count different things: 3 plug-ins that got a picture, and 5
    // image files, with the damaged and the unused ones among them.
    ThumbFiles::importFolder(*library, *rack, folder);

    // Pro-Q by containment, the two Décapitator entries from one image, "EQ" too short, the damaged
    // exact match of Valhalla Room passed over without trying the near one.
    EXPECT_EQ(library->message(), "✓ 3 thumbnails imported; images found: 5.");
    EXPECT_TRUE(has("FabFilter Pro-Q 3"));
    EXPECT_TRUE(has("Décapitator"));
    EXPECT_FALSE(has("EQ"));
    EXPECT_FALSE(has("Valhalla Room"));
    EXPECT_FALSE(has("Nothing Here"));
    // PNG keeps colours exactly, so a green of 200 tells which file was stored.
    EXPECT_EQ(qGreen(colourOf("FabFilter Pro-Q 3")), 200);
    EXPECT_TRUE(QFile::exists(QDir(rack->thumbDir()).filePath(Rack::key("FabFilter Pro-Q 3") + ".png")));
}

TEST_F(ThumbFilesTest, AFolderWithoutImagesOrUnreadableReportsZeroes) {
    make({"Valhalla Room"});
    ASSERT_TRUE(writeBytes(file("readme.txt"), "text"));
    for (const QString& chosen : {folder, file("missing")}) {
        SCOPED_TRACE(chosen.toStdString());
        // Cleared so that the second folder cannot pass on the message of the first.
        library->setMessage({});
        ThumbFiles::importFolder(*library, *rack, chosen);
        EXPECT_EQ(library->message(), "✓ 0 thumbnails imported; images found: 0.");
    }
    EXPECT_FALSE(has("Valhalla Room"));
}

TEST_F(ThumbFilesTest, ThePanelsAskAndACancelChangesNothing) {
    make({"Valhalla Room"});
    ASSERT_TRUE(writeImage(file("Valhalla Room.png"), picture(qRgb(0, 0, 250)), "png"));
    QList<OpenRequest> asked;
    // No value stands for a cancelled panel. The responder reads this variable at each call, so
    // setting it later changes what the panel returns.
    std::optional<QString> answer;
    OpenPanel::setResponder([&](const OpenRequest& request) {
        asked.append(request);
        return answer;
    });

    library->setMessage("avant");
    ThumbFiles::importThumbs(*library, *rack);
    ThumbFiles::chooseThumb(*library, library->plugins().front(), *rack);
    EXPECT_EQ(library->message(), "avant");
    EXPECT_FALSE(has("Valhalla Room"));

    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].message, "Choose the folder that holds the plugin thumbnails (PNG, JPG…)");
    EXPECT_TRUE(asked[0].chooseFolders);
    EXPECT_EQ(asked[0].prompt, "Import");
    EXPECT_EQ(asked[1].message, "Picture for the thumbnail of “Valhalla Room”");
    EXPECT_FALSE(asked[1].chooseFolders);
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.tiff", "*.heic"})
        EXPECT_TRUE(asked[1].nameFilters.contains(pattern)) << pattern;

    answer = folder;
    ThumbFiles::importThumbs(*library, *rack);
    EXPECT_EQ(library->message(), "✓ 1 thumbnail imported; images found: 1.");
    EXPECT_TRUE(has("Valhalla Room"));
}

TEST_F(ThumbFilesTest, OneImageReplacesOnePluginsPicture) {
    make({"Valhalla Room", "Soothe2"});
    ASSERT_TRUE(writeImage(file("mine.jpg"), picture(qRgb(250, 250, 0), 40, 30), "jpeg"));
    ASSERT_TRUE(writeBytes(file("broken.png"), "nope"));
    std::optional<QString> answer;
    OpenPanel::setResponder([&](const OpenRequest&) { return answer; });

    // An image that does not load: no message, nothing stored.
    answer = file("broken.png");
    ThumbFiles::chooseThumb(*library, library->plugins().at(1), *rack);
    EXPECT_EQ(library->message(), "");
    EXPECT_FALSE(has("Soothe2"));

    // The file name has nothing in common with Soothe2: a picture chosen by hand is not matched by
    // name.
    answer = file("mine.jpg");
    ThumbFiles::chooseThumb(*library, library->plugins().at(1), *rack);
    EXPECT_EQ(library->message(), "✓ Vignette de « Soothe2 » remplacée.");
    ASSERT_TRUE(has("Soothe2"));
    // The size differs from the helper's default of 24 by 16 and has to come back unscaled.
    EXPECT_EQ(rack->thumbs().value(Rack::key("Soothe2")).size(), QSize(40, 30));
    EXPECT_FALSE(has("Valhalla Room"));
}

} // namespace
} // namespace vl::test

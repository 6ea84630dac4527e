/*
 * Renders the views for inserting plug-ins without showing them on the desktop: the batch banner,
 * the folder menu, the folder editors, a sheet of symbols and two file panels. Widgets are sized
 * by `picture` and written through saveRendered or savePicture, while the symbol sheet is painted
 * directly into an image. The banner reads the shared ThumbBatch and the folder views read
 * FolderStore, so both are filled with sample values, pictured and then reset. The stored folders
 * must stay replaced until the last folder editor is drawn.
 */
#include "InsertionPictures.h"

#include "PictureFile.h"

#include "app/SimulationControl.h"
#include "folders/FolderEditor.h"
#include "folders/FolderMenu.h"
#include "insertion/Insertion.h"
#include "insertion/ThumbBatchBanner.h"
#include "insertion/ThumbCapture.h"
#include "insertion/ThumbFiles.h"
#include "library/FolderStore.h"
#include "library/Library.h"
#include "palette/PaletteState.h"
#include "widgets/Theme.h"

#include "symbols/Symbols.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

namespace vl {

namespace {

// Renders `widget` at `width` points (its height as its layout asks, or as its scrolled content
// asks), twice the pixels, on the program's background.
bool picture(QWidget& widget, int width, const QString& path) {
    // The widget has to count as shown for its layout to run, but this attribute keeps it off the
    // desktop. It first gets the final width with a token height of 10, so that text wraps at that
    // width before the height is asked for.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    widget.resize(width, 10);
    QCoreApplication::processEvents();
    const auto* scroll = qobject_cast<QScrollArea*>(&widget);
    // A scroll area's own hint says little about its content, so the inner widget is measured
    // instead.
    const QWidget& sized = scroll && scroll->widget() ? *scroll->widget() : widget;
    const int height = sized.hasHeightForWidth() ? sized.heightForWidth(width) : sized.sizeHint().height();
    // The widget's minimum is a floor: content asking for 400 with a minimum of 120 gives 400, and
    // content asking for 80 gives 120.
    widget.resize(width, std::max(height, widget.minimumSizeHint().height()));
    return saveRendered(widget, path);
}

// The symbols drawn as shapes of our own beside glyphs of the icon font, in rows of sizes from a
// menu's to a preview's, in the text colour and in a folder's tint.
bool saveSymbolSheet(const QString& path) {
    const QStringList names{QStringLiteral("guitars.fill"), QStringLiteral("drum.fill"),
                            QStringLiteral("crown.fill"),   QStringLiteral("metronome.fill"),
                            QStringLiteral("heart.fill"),   QStringLiteral("headphones"),
                            QStringLiteral("music.note"),   QStringLiteral("flag.fill")};
    const double sizes[] = {10, 15, 24, 48};
    const double gap = 10;
    double width = gap, height = gap;
    // Cells are 1.6 times the symbol size. The four rows give 10 + 26 + 34 + 48.4 + 86.8 = 205.2
    // points of height, and the eight columns give 10 + 8 × 86.8 = 704.4 of width. Cut to 704 ×
    // 205 and doubled, the image has 1408 × 410 pixels.
    for (const double size : sizes)
        height += size * 1.6 + gap;
    width += names.size() * (sizes[3] * 1.6 + gap);
    QImage image(QSize(int(width), int(height)) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Color::tbrBg());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    double y = gap;
    int row = 0;
    for (const double size : sizes) {
        const double cell = size * 1.6;
        for (qsizetype i = 0; i < names.size(); ++i) {
            // The step between columns is that of the largest size, 86.8 points, in each row, so a
            // symbol stays in one column and can be compared down the sizes.
            const QRectF box(gap + double(i) * (sizes[3] * 1.6 + gap), y, cell, cell);
            p.setPen(Qt::NoPen);
            p.setBrush(Color::tbrButton());
            p.drawRoundedRect(box, 4, 4);
            // Rows alternate: sizes 10 and 24 use the text colour, 15 and 48 the folder tint.
            p.setPen(row % 2 ? FolderStyle::color(2) : Color::tbrText());
            Symbols::draw(p, box, names[i], Symbols::font(size));
        }
        y += cell + gap;
        ++row;
    }
    // Painting has to be finished before the image is read for saving.
    p.end();
    const bool ok = image.save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

} // namespace

bool saveInsertionPictures(Library& lib, Rack& rack, const QString& folder) {
    const QDir out(folder);
    bool ok = true;
    Insertion insertion(lib, rack);

    {
        ThumbBatchBanner banner(insertion);
        // The banner itself decides whether it has an offer to make. When it has none, the two
        // offer pictures are left out and this is not a failure.
        if (banner.shown() == ThumbBatchBanner::Shown::offer) {
            ok = picture(banner, 300, out.filePath(QStringLiteral("banner-offer.png"))) && ok;
            ok = picture(banner, 150, out.filePath(QStringLiteral("banner-offer-narrow.png"))) && ok;
        }
        // No batch really runs: the banner is shown 5 of 12 through the shared object. The counts
        // and the name are set before the running flag, and the flag is cleared before them.
        ThumbBatch& batch = ThumbBatch::shared();
        batch.setTotal(12);
        batch.setDone(5);
        batch.setCurrent(QStringLiteral("ChromaVerb"));
        batch.setRunning(true);
        ok = picture(banner, 300, out.filePath(QStringLiteral("banner-progress.png"))) && ok;
        batch.setRunning(false);
        batch.setCurrent(QString());
        batch.setTotal(0);
        batch.setDone(0);
    }

    // The folders are replaced in the store itself, so this list is needed to put them back once
    // the editors are drawn.
    const QList<PluginFolder> saved = FolderStore::load(FolderStore::plugins);
    const QList<LibPlugin> available = lib.available();
    // An empty library still gives pictures, with a plug-in that has a name and nothing else.
    const LibPlugin plugin =
        available.isEmpty() ? LibPlugin{QStringLiteral("ChromaVerb"), {}, {}} : available.first();
    PluginFolder mix = PluginFolder::make(plugin.name);
    mix.name = QStringLiteral("Mix Bus");
    mix.color = 2;
    // `value` gives an empty name when the list has fewer than five icons, where indexing would
    // fail.
    mix.icon = FolderStyle::icons().value(4);
    PluginFolder drums = PluginFolder::make();
    drums.name = QStringLiteral("Drums");
    FolderStore::save(FolderStore::plugins, {mix, drums});

    PaletteState palette;
    QMenu menu;
    FolderMenu::add(menu, lib, palette, plugin);
    // The submenu is grabbed without ever being opened, so its style and size have to be applied
    // by hand. An empty menu, or a first entry without a submenu, just leaves the picture out.
    if (QMenu* sub = menu.actions().value(0) ? menu.actions().value(0)->menu() : nullptr) {
        sub->ensurePolished();
        sub->adjustSize();
        ok = sub->grab().save(out.filePath(QStringLiteral("folder-menu.png"))) && ok;
    }

    // This folder is not in the store, whereas the next editor gets `mix`, which was saved above.
    // That is the difference between the new and the existing picture.
    FolderEditor fresh(lib, PluginFolder::make(plugin.name), FolderStore::plugins, {});
    ok = picture(fresh, 230, out.filePath(QStringLiteral("folder-editor-new.png"))) && ok;
    FolderEditor stored(lib, mix, FolderStore::plugins, {});
    ok = picture(stored, 230, out.filePath(QStringLiteral("folder-editor-existing.png"))) && ok;
    // A symbol the icon font has none of, large in the preview and chosen in the grid.
    mix.icon = QStringLiteral("guitars.fill");
    // Changes the local copy after it was saved; the store keeps the earlier icon and colour while
    // the editor draws these.
    mix.color = 5;
    FolderEditor guitar(lib, mix, FolderStore::plugins, {});
    ok = picture(guitar, 230, out.filePath(QStringLiteral("folder-editor-drawn-symbol.png"))) && ok;
    ok = saveSymbolSheet(out.filePath(QStringLiteral("symbols-drawn.png"))) && ok;

    FolderStore::save(FolderStore::plugins, saved);

    // The two panels of pictures from files, over a small folder of images.
    QTemporaryDir images;
    QDir(images.path()).mkpath(QStringLiteral("Reverbs"));
    QImage sample(32, 20, QImage::Format_RGB32);
    sample.fill(Color::tbrBg());
    // The files are all written as PNG data whatever their suffix, so no HEIC or TIFF writer is
    // needed to fill the panel's list.
    for (const char* name :
         {"ChromaVerb.png", "Compressor.jpg", "Channel EQ.heic", "Reverbs/Space Designer.tiff"})
        sample.save(QDir(images.path()).filePath(QString::fromUtf8(name)), "png");
    // The folder's four items: three pictures and a folder.
    auto panel = [&](OpenRequest request, const char* file) {
        // The request is passed by value, so this changes the lambda's own copy.
        request.startFolder = images.path();
        const std::unique_ptr<QWidget> preview = OpenPanel::preview(request);
        preview->resize(720, 460);
        // The list fills in later, so the picture waits for the expected number of rows: three
        // images and "Reverbs" make 4, while a panel that chooses folders waits for "Reverbs"
        // alone.
        waitForPanelList(*preview, request.chooseFolders ? 1 : 4);
        return savePicture(preview.get(), out.filePath(QString::fromLatin1(file)), QSize(720, 460));
    };
    ok = panel(ThumbFiles::chooseRequest(plugin.name), "thumb-choose-panel.png") && ok;
    ok = panel(ThumbFiles::importRequest(), "thumb-import-panel.png") && ok;
    return ok;
}

} // namespace vl

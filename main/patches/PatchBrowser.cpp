/*
 * Shows one patch family in four columns, developer, library, section and patch, under a header
 * and above a footer for the picked patches. Clicks do not touch the widgets: they change the
 * palette state or call the patch library, whose signals lead back to refresh, which recomputes
 * the columns and hands new rows to the lists. Each column narrows the one before it, from the
 * family's patches to the vendor's, the bank's and those shown. The library and the state are used
 * by reference and must outlive the widget.
 */
#include "PatchBrowser.h"

#include "BrowserRow.h"
#include "PatchFolderMenu.h"
#include "PatchHeader.h"
#include "PatchLib.h"
#include "PatchListView.h"
#include "PatchPaletteState.h"
#include "PatchViewsCommon.h"

#include "texts/Texts.h"
#include "widgets/AccentRoom.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

using namespace patchviews;

namespace {

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedWidth(1);
    // A plain child QWidget paints no background by itself; with this on, Qt fills it with the
    // palette's Window colour set below.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Color::tbrLine());
    line->setPalette(pal);
    return line;
}

QLabel* columnTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    QFont f = pointFont(10, QFont::Bold);
    // Absolute spacing adds the same 0.8 pixels between letters whatever the font size.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(f);
    title->setContentsMargins(6, 0, 0, 0);
    roomForAccents(title);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, Color::tbrMuted());
    title->setPalette(pal);
    return title;
}

} // namespace

PatchBrowser::PatchBrowser(const QString& key, PatchLib& plib, PatchPaletteState& pal, QWidget* parent)
    : QWidget(parent), m_key(key), m_plib(plib), m_pal(pal) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_header = new PatchHeader(this);
    stack->addWidget(m_header);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    const QString titles[] = {vl::tr("DEVELOPER"), vl::tr("LIBRARY"), vl::tr("SECTION"), vl::tr("PATCH")};
    // The index fixes what a column means: 0 developer, 1 library, 2 section, 3 patch. The widths
    // and refresh rely on the same numbers.
    for (int i = 0; i < 4; ++i) {
        // Skipped for the first column, so four columns get three dividers between them.
        if (i > 0) columns->addWidget(divider(this));
        m_columnBoxes[i] = new QWidget(this);
        auto* box = new QVBoxLayout(m_columnBoxes[i]);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        box->addWidget(columnTitle(titles[i], m_columnBoxes[i]));
        m_lists[i] = new PatchListView(m_columnBoxes[i]);
        box->addWidget(m_lists[i], 1);
        // Only the patch column stretches; it takes the width that the three fixed ones leave.
        columns->addWidget(m_columnBoxes[i], i == 3 ? 1 : 0);
    }
    stack->addLayout(columns, 1);

    m_footer = new PatchFooter(this);
    stack->addWidget(m_footer);
    connect(m_footer->clearButton(), &QPushButton::clicked, this, [this] {
        // The last picked patch is cleared along with the set, so it cannot outlast a selection
        // that is gone.
        m_pal.setPicked({});
        m_pal.setLastPicked(std::nullopt);
    });
    connect(m_footer->createButton(), &QPushButton::clicked, this, &PatchBrowser::createSelection);
    // In a dialog, the default button also answers the Return key.
    m_footer->createButton()->setDefault(true);

    // Any change in the library or the state takes the same full rebuild, so no signal needs an
    // update path of its own.
    connect(&m_plib, &PatchLib::patchesChanged, this, &PatchBrowser::refresh);
    connect(&m_plib, &PatchLib::busyChanged, this, &PatchBrowser::refresh);
    connect(&m_plib, &PatchLib::messageChanged, this, &PatchBrowser::refresh);
    connect(&m_pal, &PatchPaletteState::changed, this, &PatchBrowser::refresh);
    // Must come after the header, lists and footer exist, since it fills all of them.
    refresh();
}

// Uses the selection computed by the latest refresh, the same one the footer counts and names. It
// is handed over before the picks are cleared, because clearing them can trigger a refresh that
// replaces m_columns.
void PatchBrowser::createSelection() {
    m_plib.createMany(m_columns.selection);
    m_pal.setPicked({});
    m_pal.setLastPicked(std::nullopt);
}

void PatchBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidths();
}

// Runs on each resize and at the end of each refresh; the widths depend on the browser's current
// width alone.
void PatchBrowser::applyWidths() {
    const ColumnWidths w = ColumnWidths::forWidth(width());
    m_columnBoxes[0]->setFixedWidth(w.developer);
    m_columnBoxes[1]->setFixedWidth(w.library);
    m_columnBoxes[2]->setFixedWidth(w.section);
    // Lets the patch column shrink freely, so that its content does not impose a minimum width on
    // the window.
    m_columnBoxes[3]->setMinimumWidth(0);
}

// Rebuilds everything from the library, the key and the state. m_columns is replaced first, as all
// that follows, and createSelection later, reads from it.
void PatchBrowser::refresh() {
    m_columns = PatchColumns::compute(m_plib, m_key, m_pal);
    // A key that belongs to no family still displays: muted tint, grid icon and the key itself as
    // the title.
    const PatchFamily* family = PatchLib::group(m_key);
    const QColor tint = family ? family->color : Color::tbrMuted();
    m_header->set(family ? family->icon : QStringLiteral("square.grid.2x2"), tint,
                  family ? family->label : m_key, int(m_columns.groupPatches.size()));
    // The second argument is true while the library names a patch it is busy with.
    m_header->setHint(m_plib.message(), !m_plib.busy().isEmpty());

    // DEVELOPER
    QList<QWidget*> rows;
    // The row handlers capture this copy by value, so they keep working on the patches their row
    // was built from even after m_columns has been replaced. The lists further down are copied for
    // the same reason.
    const QList<TarnlyPatch> groupPatches = m_columns.groupPatches;
    for (const Counted& vendor : std::as_const(m_columns.vendors)) {
        const QString v = vendor.key;
        rows.append(new BrowserRow({.label = v,
                                    .count = vendor.count,
                                    .logo = m_plib.logo(v),
                                    .showLogo = true,
                                    .selected = m_columns.currentVendor == v,
                                    .hoverSelect = true,
                                    .onShiftClick =
                                        [this, v, groupPatches] {
                                            // Shift-click takes all the vendor's patches in the
                                            // family, whatever library or section is selected at
                                            // the time.
                                            QList<TarnlyPatch> of;
                                            for (const TarnlyPatch& p : groupPatches)
                                                if (p.vendor == v) of.append(p);
                                            PatchPicking::pick(m_pal, of);
                                        },
                                    .action =
                                        [this, v] {
                                            // Library and section are choices within a vendor;
                                            // kept from the previous one, they could leave the new
                                            // vendor with an empty list.
                                            m_pal.setVendor(v);
                                            m_pal.setBank(std::nullopt);
                                            m_pal.setSection(std::nullopt);
                                        }}));
    }
    m_lists[0]->setRows(rows);

    // LIBRARY
    rows.clear();
    const QList<TarnlyPatch> vendorPatches = m_columns.vendorPatches;
    // "All" stands for no library chosen: it is selected while the bank is unset, and its count
    // covers all the vendor's patches.
    rows.append(
        new BrowserRow({.label = vl::tr("All"),
                        .count = int(vendorPatches.size()),
                        .selected = !m_pal.bank(),
                        .hoverSelect = true,
                        .onShiftClick = [this, vendorPatches] { PatchPicking::pick(m_pal, vendorPatches); },
                        .action =
                            [this] {
                                m_pal.setBank(std::nullopt);
                                m_pal.setSection(std::nullopt);
                            }}));
    for (const Counted& bank : std::as_const(m_columns.banks)) {
        const QString b = bank.key;
        // The bank is optional, and an unset one equals no name, so no library row is selected
        // together with "All".
        rows.append(new BrowserRow({.label = b,
                                    .count = bank.count,
                                    .selected = m_pal.bank() == b,
                                    .hoverSelect = true,
                                    .onShiftClick =
                                        [this, b, vendorPatches] {
                                            QList<TarnlyPatch> of;
                                            for (const TarnlyPatch& p : vendorPatches)
                                                if (p.bank == b) of.append(p);
                                            PatchPicking::pick(m_pal, of);
                                        },
                                    .action =
                                        [this, b] {
                                            // The vendor stays, but the section is dropped because
                                            // its list depends on the library.
                                            m_pal.setBank(b);
                                            m_pal.setSection(std::nullopt);
                                        }}));
    }
    m_lists[1]->setRows(rows);

    // SECTION
    rows.clear();
    const QList<TarnlyPatch> bankPatches = m_columns.bankPatches;
    // Captured by the section handlers, so that a shift-click sorts patches into sections by the
    // same rule that built these rows.
    const bool byGroup = m_columns.byGroup;
    rows.append(
        new BrowserRow({.label = vl::tr("All"),
                        .count = int(bankPatches.size()),
                        .selected = !m_pal.section(),
                        .hoverSelect = true,
                        .onShiftClick = [this, bankPatches] { PatchPicking::pick(m_pal, bankPatches); },
                        .action = [this] { m_pal.setSection(std::nullopt); }}));
    for (const Counted& section : std::as_const(m_columns.sections)) {
        const QString s = section.key;
        // The label is a display name; selection, filtering and the stored state use the raw key.
        rows.append(new BrowserRow({.label = PatchColumns::sectionName(s),
                                    .count = section.count,
                                    .selected = m_pal.section() == s,
                                    .hoverSelect = true,
                                    .onShiftClick =
                                        [this, s, bankPatches, byGroup] {
                                            QList<TarnlyPatch> of;
                                            for (const TarnlyPatch& p : bankPatches)
                                                if (PatchColumns::sectionKey(p, byGroup) == s) of.append(p);
                                            PatchPicking::pick(m_pal, of);
                                        },
                                    .action = [this, s] { m_pal.setSection(s); }}));
    }
    m_lists[2]->setRows(rows);

    // PATCH
    QList<PatchListView::Entry> entries;
    const QList<TarnlyPatch> shown = m_columns.shown;
    for (const TarnlyPatch& patch : shown) {
        // The library name is shown only while none is chosen, as it would otherwise be the same
        // on each row. One picked patch puts all rows into selecting mode.
        entries.append({.values = {.patch = patch,
                                   .showBank = !m_pal.bank(),
                                   .picked = m_pal.picked().contains(patch.path),
                                   .busy = m_plib.busy() == patch.name,
                                   .selecting = !m_pal.picked().isEmpty()},
                        .color = tint,
                        .onClick =
                            [this, patch, shown](Qt::KeyboardModifiers modifiers) {
                                // PatchPicking::click gets the modifiers and the list as
                                // displayed, and a track is created only when it returns true.
                                if (PatchPicking::click(m_pal, patch, shown, modifiers)) m_plib.create(patch);
                            },
                        .menu = [patch](QMenu& menu) { PatchFolderMenu::fill(menu, patch); }});
    }
    m_lists[3]->setPatches(entries);

    // Footer
    m_footer->setVisible(!m_pal.picked().isEmpty());
    // The count also chooses the English endings: 1 gives "1 patch selected" and "Create 1 Track",
    // 3 gives "3 patches selected" and "Create 3 Tracks".
    const qint64 n = m_columns.selection.size();
    m_footer->set(vl::trCount("%lld patch%@ selected", n, n, n == 1 ? QString() : QStringLiteral("es")),
                  PatchPicking::names(m_columns.selection),
                  vl::trCount("Create %lld Track%@", n, n, n == 1 ? QString() : QStringLiteral("s")),
                  m_plib.busy().isEmpty());
    // Repeated here so that the refresh made by the constructor sets the widths before any resize
    // event arrives.
    applyWidths();
}

} // namespace vl

#include "moc_PatchBrowser.cpp"

/*
 * Shows the patches that match the library's query as rows between a header and a footer. The
 * connected library and palette signals all lead to refresh, which searches again and rebuilds the
 * rows instead of updating them one by one. A click on a row goes through PatchPicking, which
 * works on the palette's pick and tells whether to create a track at once. The footer's buttons
 * act on that same pick, which lives in the palette state and so outlasts the rebuilt rows.
 */
#include "PatchSearchResults.h"

#include "PatchColumns.h"
#include "PatchFolderMenu.h"
#include "PatchHeader.h"
#include "PatchLib.h"
#include "PatchListView.h"
#include "PatchPaletteState.h"
#include "PatchViewsCommon.h"

#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

using namespace patchviews;

namespace {

// A result line: the patch row, then its bank in a 150-point column and its vendor.
class ResultLine final : public QWidget {
public:
    // The row alone has a stretch factor, so it takes the spare width and the bank and vendor stay
    // at the right.
    ResultLine(PatchRow* row, const TarnlyPatch& patch) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        line->addWidget(row, 1);
        line->addWidget(muted(patch.bank, 150));
        line->addWidget(muted(patch.vendor, 0));
        line->addStretch(0);
    }

private:
    QLabel* muted(const QString& text, int width) {
        auto* label = new QLabel(text, this);
        label->setFont(pointFont(11.5));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Color::tbrMuted());
        label->setPalette(pal);
        // A width of 0 leaves the label at its natural size, as for the vendor.
        if (width > 0) label->setFixedWidth(width);
        return label;
    }
};

// A family that belongs to no known group gets the muted colour, so a row has a colour in either
// case.
QColor groupColor(const TarnlyPatch& patch) {
    const PatchFamily* family = PatchLib::group(PatchLib::groupKey(patch.family));
    return family ? family->color : Color::tbrMuted();
}

} // namespace

// Both the library and the palette state are kept as references and must outlive this widget.
PatchSearchResults::PatchSearchResults(PatchLib& plib, PatchPaletteState& pal, QWidget* parent)
    : QWidget(parent), m_plib(plib), m_pal(pal) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_header = new PatchHeader(this);
    stack->addWidget(m_header);
    m_empty = new QLabel(this);
    m_empty->setFont(pointFont(12));
    QPalette muted = m_empty->palette();
    muted.setColor(QPalette::WindowText, Color::tbrMuted());
    m_empty->setPalette(muted);
    stack->addWidget(m_empty);
    m_list = new PatchListView(this);
    stack->addWidget(m_list, 1);
    m_footer = new PatchFooter(this);
    stack->addWidget(m_footer);
    connect(m_footer->clearButton(), &QPushButton::clicked, this, [this] {
        m_pal.setPicked({});
        m_pal.setLastPicked(std::nullopt);
    });
    connect(m_footer->createButton(), &QPushButton::clicked, this, &PatchSearchResults::createSelection);

    // The pointers to these signals can stand in one braced list only because the signals share a
    // signature; one with other arguments needs its own connect.
    for (auto signal : {&PatchLib::patchesChanged, &PatchLib::busyChanged, &PatchLib::messageChanged,
                        &PatchLib::queryChanged})
        connect(&m_plib, signal, this, &PatchSearchResults::refresh);
    connect(&m_pal, &PatchPaletteState::changed, this, &PatchSearchResults::refresh);
    refresh();
}

QString PatchSearchResults::emptyText() const {
    if (!m_results.isEmpty()) return {};
    // An empty library is told apart from a search without a match: the first asks the user to
    // index patches, the second only reports the result.
    return m_plib.patches().isEmpty() ? vl::tr("Open VelmorTemplate once to index your patches.")
                                      : vl::tr("No patch found.");
}

QString PatchSearchResults::statusText() const {
    return m_plib.message().isEmpty() ? vl::tr("Click: new track · ⌘/⇧-click: select several")
                                      : m_plib.message();
}

void PatchSearchResults::createSelection() {
    // The pick holds paths, which are resolved to patches before it is emptied; afterwards nothing
    // would say what to create.
    m_plib.createMany(PatchColumns::resolve(m_pal.picked(), m_plib.patches(), {}));
    m_pal.setPicked({});
    m_pal.setLastPicked(std::nullopt);
}

void PatchSearchResults::refresh() {
    m_results = m_plib.search(m_plib.query(), 300);
    m_header->set(QStringLiteral("magnifyingglass"), Color::tbrMuted(), vl::tr("“%@”", m_plib.query()),
                  int(m_results.size()));
    const QString status = statusText();
    // The colour follows the text's first character: a message that begins with ✓, as a created
    // track's does, is green, and other texts are muted.
    m_header->setStatus(status,
                        status.startsWith(QStringLiteral("✓")) ? Color::tbrGreen() : Color::tbrMuted());
    m_empty->setText(emptyText());
    m_empty->setVisible(m_results.isEmpty());

    // Lines hold their row, so rows are rebuilt with their lines.
    QList<QWidget*> lines;
    // Each row's action captures this copy, so a click works on the list its row was built from
    // even after m_results is replaced. QList shares its data, so the copies cost little.
    const QList<TarnlyPatch> results = m_results;
    for (const TarnlyPatch& patch : results) {
        // Picked goes by path and busy by name. A single pick sets selecting on all the rows,
        // which hides their add symbols.
        auto* row = new PatchRow({.patch = patch,
                                  .showBank = false,
                                  .picked = m_pal.picked().contains(patch.path),
                                  .busy = m_plib.busy() == patch.name,
                                  .selecting = !m_pal.picked().isEmpty()},
                                 groupColor(patch), [this, patch, results](Qt::KeyboardModifiers modifiers) {
                                     if (PatchPicking::click(m_pal, patch, results, modifiers))
                                         m_plib.create(patch);
                                 });
        row->setContextMenu([patch](QMenu& menu) { PatchFolderMenu::fill(menu, patch); });
        lines.append(new ResultLine(row, patch));
    }
    m_list->setRows(lines);

    const qint64 n = m_pal.picked().size();
    m_footer->setVisible(n > 0);
    // The last argument supplies the plural ending: 1 gives “Create 1 Track”, 3 gives “Create 3
    // Tracks”.
    m_footer->set(vl::trCount("%lld selected", n, n), QString(),
                  vl::trCount("Create %lld Track%@", n, n, n == 1 ? QString() : QStringLiteral("s")),
                  m_plib.busy().isEmpty());
}

} // namespace vl

#include "moc_PatchSearchResults.cpp"

/*
 * Lays out the title row of a patch view and the bar shown for a selection. The row's right end
 * holds two widgets, a hint and a status label, of which one is visible at a time: setHint and
 * setStatus each hide the other before filling their own. The bar exposes its buttons but connects
 * nothing to them, so whoever creates it wires the clicks.
 */
#include "PatchHeader.h"

#include "AstuceGlisser.h"
#include "PatchViewsCommon.h"

#include "texts/Texts.h"
#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace vl {

using namespace patchviews;

namespace {
// The colour goes into the label's own palette under WindowText, the role QLabel draws plain text
// with, so it holds whatever palette the parent has.
QLabel* label(QWidget* parent, const QFont& f, const QColor& color) {
    auto* l = new QLabel(parent);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}
} // namespace

PatchHeader::PatchHeader(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_symbol = new SymbolView(QString(), Color::tbrMuted(), 18, this);
    m_title = label(this, pointFont(15, QFont::Bold), Color::tbrText());
    m_count = label(this, pointFont(12), Color::tbrMuted());
    m_hint = new AstuceGlisser(QString(), false, this);
    m_status = label(this, pointFont(11), Color::tbrMuted());
    // The hint is the one shown until setStatus is first called.
    m_status->hide();
    row->addWidget(m_symbol);
    row->addWidget(m_title);
    row->addWidget(m_count);
    // The stretch takes the spare width and pushes the status and hint to the right edge.
    row->addStretch(1);
    row->addWidget(m_status);
    row->addWidget(m_hint);
}

void PatchHeader::set(const QString& symbol, const QColor& tint, const QString& title, int count) {
    m_symbol->set(symbol, tint);
    m_title->setText(title);
    m_count->setText(QString::number(count));
}

void PatchHeader::setHint(const QString& message, bool busy) {
    m_status->hide();
    m_hint->show();
    m_hint->set(message, busy);
}

void PatchHeader::setStatus(const QString& text, const QColor& color) {
    m_hint->hide();
    m_status->show();
    m_status->setText(text);
    QPalette pal = m_status->palette();
    pal.setColor(QPalette::WindowText, color);
    m_status->setPalette(pal);
}

PatchFooter::PatchFooter(QWidget* parent) : QWidget(parent) {
    // Its buttons dark, on the dark toolbar.
    setPalette(darkPalette(palette()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(10);
    m_count = label(this, pointFont(12.5, QFont::DemiBold), Color::tbrText());
    m_names = label(this, pointFont(11), Color::tbrMuted());
    m_clear = new QPushButton(vl::tr("Clear"), this);
    m_create = new QPushButton(this);
    row->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), Color::tbrAccent(), 16, this));
    row->addWidget(m_count);
    // While shown, the names take the spare width and push the buttons right.
    row->addWidget(m_names, 1);
    row->addWidget(m_clear);
    row->addWidget(m_create);
}

void PatchFooter::set(const QString& count, const QString& names, const QString& create, bool createEnabled) {
    m_count->setText(count);
    m_names->setText(names);
    m_names->setVisible(!names.isEmpty());
    m_create->setText(create);
    m_create->setEnabled(createEnabled);
}

void PatchFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without NoPen the painter would add an outline around the fill.
    p.setPen(Qt::NoPen);
    p.setBrush(Color::tbrToolbar());
    p.drawRoundedRect(QRectF(rect()), 9, 9);
}

} // namespace vl

#include "moc_PatchHeader.cpp"

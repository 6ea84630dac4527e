/*
 * Moves a title between the row of its controls and a line above them, measuring the widths again
 * on each resize.
 */
#include "TitleRow.h"

#include "ElidedLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vl {

TitleRow::TitleRow(ElidedLine* title, int stretch, QWidget* parent)
    : QWidget(parent), m_title(title), m_stretch(stretch) {
    m_lines = new QVBoxLayout(this);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(4);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_lines->addLayout(m_row);
    m_title->setParent(this);
    m_row->addWidget(m_title, m_stretch);
}

// Only direct items of m_lines are found; a title inside the nested m_row gives -1.
bool TitleRow::titleAlone() const {
    return m_lines->indexOf(m_title) >= 0;
}

void TitleRow::place() {
    int others = 0;
    for (int i = 0; i < m_row->count(); ++i) {
        QLayoutItem* item = m_row->itemAt(i);
        if (item->widget() == m_title || (item->widget() != nullptr && item->widget()->isHidden())) continue;
        // One spacing for each control includes the gap after the title: controls of 40 and 60
        // with spacing 6 need 112.
        others += item->sizeHint().width() + m_row->spacing();
    }
    const bool alone = m_title->smallestWidth() + others > contentsRect().width();
    // Moving the title only on a change avoids a new layout pass for every resize.
    if (alone == titleAlone()) return;
    if (alone) {
        m_row->removeWidget(m_title);
        m_lines->insertWidget(0, m_title);
    } else {
        m_lines->removeWidget(m_title);
        m_row->insertWidget(0, m_title, m_stretch);
    }
}

void TitleRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

} // namespace vl

#include "moc_TitleRow.cpp"

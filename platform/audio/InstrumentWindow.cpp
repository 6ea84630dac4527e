/*
 * Shows a unit's name, maker and parameters in a small form that follows the unit by polling. The
 * opener tries the reader first, then the constructor builds the labels, fills them once and
 * starts a timer that keeps calling refresh(). The reader is the window's only link to the unit.
 */
#include "InstrumentWindow.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vl {

namespace {
// Counts window objects from constructor to destructor, so a closed window counts until its owner
// destroys it.
int g_open = 0;
} // namespace

bool InstrumentWindow::anyOpen() {
    return g_open > 0;
}

std::unique_ptr<InstrumentWindow> InstrumentWindow::openReading(WindowModule::ViewReader read,
                                                                const QString& title) {
    // The reader is tried last, and only in a program with a GUI application object.
    if (!read || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !read()) return nullptr;
    std::unique_ptr<InstrumentWindow> window(new InstrumentWindow(std::move(read), title));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

InstrumentWindow::InstrumentWindow(WindowModule::ViewReader read, const QString& title)
    : m_read(std::move(read)) {
    ++g_open;
    setWindowTitle(title);
    setObjectName(QStringLiteral("instrumentWindow"));
    auto* layout = new QVBoxLayout(this);
    m_name = new QLabel(this);
    QFont big = m_name->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_name->setFont(big);
    m_manufacturer = new QLabel(this);
    m_manufacturer->setForegroundRole(QPalette::PlaceholderText);
    m_parameters = new QFormLayout;
    m_parameters->setLabelAlignment(Qt::AlignRight);
    layout->addWidget(m_name);
    layout->addWidget(m_manufacturer);
    layout->addLayout(m_parameters);
    layout->addStretch();
    setMinimumWidth(320);
    // Filled before the first show, so that the window does not open empty.
    refresh();
    m_timer = new QTimer(this);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &InstrumentWindow::refresh);
    m_timer->start();
}

InstrumentWindow::~InstrumentWindow() {
    --g_open;
}

void InstrumentWindow::refresh() {
    const auto view = m_read();
    // With no view the last texts stay.
    if (!view) return;
    m_name->setText(view->name);
    m_manufacturer->setText(view->manufacturer);
    // Rows are updated in place while their number stays, so that the window does not flicker.
    if (m_parameters->rowCount() != int(view->parameters.size())) {
        // removeRow() also deletes the row's two labels, so old ones do not pile up in the window.
        while (m_parameters->rowCount() > 0)
            m_parameters->removeRow(0);
        for (std::size_t i = 0; i < view->parameters.size(); ++i)
            m_parameters->addRow(new QLabel(this), new QLabel(this));
    }
    for (int i = 0; i < m_parameters->rowCount(); ++i) {
        const auto& [name, value] = view->parameters[std::size_t(i)];
        // The casts hold because rows are made only above, with a QLabel in both cells.
        static_cast<QLabel*>(m_parameters->itemAt(i, QFormLayout::LabelRole)->widget())->setText(name + u':');
        static_cast<QLabel*>(m_parameters->itemAt(i, QFormLayout::FieldRole)->widget())->setText(value);
    }
}

} // namespace vl

#include "Alerts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vl {

namespace {
Alerts::Responder g_responder;
}

int Alerts::run(const Alert& alert) {
    if (g_responder) return g_responder(alert);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    QMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setText(alert.message);
    box.setInformativeText(alert.informative);
    QList<QAbstractButton*> buttons;
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QPushButton* button =
            box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
        if (i == 0) box.setDefaultButton(button);
        buttons.append(button);
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.raise();
    box.activateWindow();
    box.exec();
    const qsizetype index = buttons.indexOf(box.clickedButton());
    return index < 0 ? 0 : int(index);
}

void Alerts::about(const QString& name, const QString& credits) {
    if (g_responder) {
        g_responder(Alert{name, credits, {}});
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const QString version = QCoreApplication::applicationVersion();
    QMessageBox::about(nullptr, name,
                       QStringLiteral("<p align=\"center\"><b>%1</b><br>%2</p>%3")
                           .arg(name.toHtmlEscaped(), version.toHtmlEscaped(), credits));
}

void Alerts::setResponder(Responder responder) {
    g_responder = std::move(responder);
}

ScopedAlerts::ScopedAlerts(std::function<int(const Alert&)> answer) {
    Alerts::setResponder([this, answer = std::move(answer)](const Alert& alert) {
        m_shown.append(alert);
        return answer ? answer(alert) : 0;
    });
}

ScopedAlerts::~ScopedAlerts() {
    Alerts::setResponder({});
}

} // namespace vl

#include "Alerts.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace vl {

namespace {
Alerts::Responder g_responder;
}

int Alerts::run(const Alert& alert) {
    return runWithSuppression(alert).button;
}

namespace {

// The message box of `alert`, its buttons in order and its check box (null when none).
struct Box {
    std::unique_ptr<QMessageBox> box;
    QList<QAbstractButton*> buttons;
    QCheckBox* suppression = nullptr;
};

Box makeBox(const Alert& alert) {
    Box made{std::make_unique<QMessageBox>(), {}, nullptr};
    QMessageBox& box = *made.box;
    box.setIcon(QMessageBox::NoIcon);
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setText(alert.message);
    box.setInformativeText(alert.informative);
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QPushButton* button =
            box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
        if (i == 0) box.setDefaultButton(button);
        made.buttons.append(button);
    }
    if (!alert.suppression.isEmpty()) {
        made.suppression = new QCheckBox(alert.suppression, &box);
        box.setCheckBox(made.suppression);
    }
    return made;
}

} // namespace

AlertAnswer Alerts::runWithSuppression(const Alert& alert) {
    if (g_responder) {
        const int answer = g_responder(alert);
        return {answer & ~suppressedFlag, (answer & suppressedFlag) != 0};
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    Box made = makeBox(alert);
    made.box->setWindowModality(Qt::ApplicationModal);
    made.box->raise();
    made.box->activateWindow();
    made.box->exec();
    const qsizetype index = made.buttons.indexOf(made.box->clickedButton());
    return {index < 0 ? 0 : int(index), made.suppression && made.suppression->isChecked()};
}

std::unique_ptr<QWidget> Alerts::preview(const Alert& alert) {
    return std::move(makeBox(alert).box);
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

/*
 * Shows alerts and returns which button was chosen, the state of the suppression box and the
 * contents of the accessories. Each request passes the same gates in order: an installed responder
 * answers first, then a program without widgets or without a visible screen gets an answer at
 * once, and only then is a message box built and run. `makeBox` builds that box for both running
 * and previewing, keeping its buttons and accessories in the alert's order so that indexes match.
 * The responders and the offscreen switch are process-wide state without a lock; their setters
 * return the former value so that a caller can put it back.
 */
#include "Alerts.h"

#include "ScreenSpace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace vl {

namespace {
Q_LOGGING_CATEGORY(lcAlerts, "vl.desktop.alerts", QtInfoMsg)
Alerts::Responder g_responder;
Alerts::AccessoryResponder g_accessoryResponder;
bool g_shownOffscreen = false;
} // namespace

// True without a GUI application or on a platform plugin that draws nothing on a screen.
// `g_shownOffscreen` makes an exception for "offscreen" only; "minimal" still counts as unseen.
bool Alerts::nobodySees() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    const QString platform = QGuiApplication::platformName();
    if (g_shownOffscreen && platform == QLatin1String("offscreen")) return false;
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

bool Alerts::setShownOffscreen(bool shown) {
    return std::exchange(g_shownOffscreen, shown);
}

// Picks the cancel button when its index is valid, else the first. With two buttons, cancel 1
// gives 1, while cancel -1 or 2 gives 0. An empty list counts as one button, the "OK" that
// `makeBox` would add.
int Alerts::unseenAnswer(const Alert& alert) {
    const qsizetype buttons = std::max<qsizetype>(alert.buttons.size(), 1);
    return alert.cancel >= 0 && alert.cancel < buttons ? alert.cancel : 0;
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
    // One per accessory, in order.
    QList<QWidget*> accessories;
};

// A widget the grid does not hold directly gives the row count, one past the last row, so the
// `std::min` in `makeBox` is not lowered by it.
int rowOf(QGridLayout& grid, QWidget* widget) {
    const int index = grid.indexOf(widget);
    if (index < 0) return grid.rowCount();
    int row = 0, column = 0, rows = 0, columns = 0;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    return row;
}

// Moves every item from `from` on one row down.
void moveDown(QGridLayout& grid, int from) {
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    QList<Placed> moved;
    // Goes backwards because `takeAt` shifts the indexes of the items after the one removed.
    for (int i = grid.count() - 1; i >= 0; --i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid.getItemPosition(i, &row, &column, &rows, &columns);
        if (row >= from) moved.append({grid.takeAt(i), row, column, rows, columns});
    }
    // Items go back only once all are out, so none is moved twice. With `from` 2, rows 2 and 3
    // become 3 and 4, and row 2 is left free.
    for (const Placed& p : moved)
        grid.addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
}

QWidget* makeAccessory(const AlertAccessory& a, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (a.kind) {
    case AlertAccessory::Kind::comboBox: {
        auto* combo = new QComboBox(parent);
        // Must come before the calls below: a combo box has a completer and a line edit only while
        // it is editable.
        combo->setEditable(true);
        combo->addItems(a.items);
        combo->setMaxVisibleItems(a.visibleItems > 0 ? a.visibleItems : 10);
        // Text the user types is read back as the answer but does not become an item of the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
        combo->lineEdit()->setPlaceholderText(a.placeholder);
        combo->setCurrentText(a.text);
        widget = combo;
        break;
    }
    case AlertAccessory::Kind::label: {
        auto* label = new QLabel(a.text, parent);
        if (a.secondary) label->setForegroundRole(QPalette::PlaceholderText);
        widget = label;
        break;
    }
    case AlertAccessory::Kind::checkBox: {
        auto* box = new QCheckBox(parent);
        box->setChecked(a.checked);
        // A title too long for one line is broken between words.
        const QFontMetrics metrics(box->font());
        // The width left for the text once 28 pixels are set aside: a frame 200 wide leaves 172.
        const int room = int(a.frame.width()) - 28;
        QStringList lines;
        for (const QString& word : a.text.split(QLatin1Char(' '))) {
            // Fills each line as far as it goes. With room for 100, words of 60 and 30 and a space
            // of 5 share a line at 95; a further word of 20 would make 120 and starts the next. A
            // single word wider than the room gets a line of its own, unbroken.
            if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= room)
                lines.last() += QLatin1Char(' ') + word;
            else
                lines.append(word);
        }
        box->setText(lines.join(QLatin1Char('\n')));
        widget = box;
        break;
    }
    case AlertAccessory::Kind::textField: {
        auto* field = new QLineEdit(a.text, parent);
        field->setPlaceholderText(a.placeholder);
        if (a.rightAligned) field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        widget = field;
        break;
    }
    }
    // A size of zero or less keeps the widget's own font.
    if (a.fontSize > 0) {
        QFont font = widget->font();
        font.setPixelSize(int(a.fontSize));
        widget->setFont(font);
    }
    return widget;
}

// Works on a copy of the description and overwrites only what the user can change, chosen by the
// widget's class; a label comes back as it went in.
AlertAccessory readAccessory(AlertAccessory a, QWidget* widget) {
    if (auto* combo = qobject_cast<QComboBox*>(widget)) a.text = combo->currentText();
    if (auto* field = qobject_cast<QLineEdit*>(widget)) a.text = field->text();
    if (auto* box = qobject_cast<QCheckBox*>(widget)) a.checked = box->isChecked();
    return a;
}

constexpr int alertTextWidth = 320;

// A message box whose title wraps at the reading width, as the text below it does. Qt sizes a shown
// box again at each layout request and keeps a plain title on one line up to half the screen,
// clipped to the reading width.
class AlertBox final : public QMessageBox {
public:
    bool event(QEvent* event) override {
        // The base class goes first: its handling sizes the box and may undo the title's wrapping,
        // which `wrapTitle` then corrects.
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) wrapTitle();
        return done;
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        wrapTitle();
    }

private:
    // Acts only on a visible box whose title is on one line and wider than the label's minimum,
    // which `makeBox` sets to 320: a title of 500 pixels wraps, one of 300 stays. Once wrapped,
    // the `wordWrap` test ends further calls early.
    void wrapTitle() {
        auto* title = findChild<QLabel*>(QLatin1String("qt_msgbox_label"));
        if (!isVisible() || !title || title->wordWrap() ||
            title->fontMetrics().horizontalAdvance(title->text()) <= title->minimumWidth())
            return;
        title->setWordWrap(true);
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        // Lets the layout ask the label how tall it is at a given width; the height computed below
        // then includes the wrapped lines.
        policy.setHeightForWidth(true);
        title->setSizePolicy(policy);
        // The layout must take in the new policy before it is asked for a height. The width stays
        // and only the height follows the title.
        layout()->activate();
        setFixedSize(width(), layout()->totalHeightForWidth(width()));
        // Sized here for good: the requests these changes posted would size the box again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

Box makeBox(const Alert& alert) {
    Box made{std::make_unique<AlertBox>(), {}, nullptr, {}};
    QMessageBox& box = *made.box;
    box.setIcon(QMessageBox::NoIcon);
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setText(alert.message);
    box.setInformativeText(alert.informative);
    // Texts wrap at a reading width, as alerts do, rather than at the box's narrowest; the title
    // too (Qt wraps only a rich one, and clips a long plain title on its one line).
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box.findChild<QLabel*>(QLatin1String(name))) {
            label->setMinimumWidth(alertTextWidth);
            label->setWordWrap(true);
        }
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The button box may arrange buttons by role and platform, so `made.buttons` keeps the
        // alert's own order; the answer is an index into it.
        QPushButton* button =
            box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
        if (i == 0) box.setDefaultButton(button);
        // An index that matches no button, such as -1, leaves the choice of escape button to Qt.
        if (i == alert.cancel) box.setEscapeButton(button);
        made.buttons.append(button);
    }
    if (!alert.suppression.isEmpty()) {
        made.suppression = new QCheckBox(alert.suppression, &box);
        box.setCheckBox(made.suppression);
    }
    if (!alert.accessories.isEmpty()) {
        auto* view = new QWidget(&box);
        view->setFixedSize(alert.accessorySize.toSize());
        for (const AlertAccessory& a : alert.accessories) {
            QWidget* widget = makeAccessory(a, view);
            const QRectF& f = a.frame;
            // Accessory frames measure y upwards from the bottom edge, Qt downwards from the top.
            // In a view 100 high, a frame at y 10 with height 24 has `bottom()` 34 and so lands at
            // 66.
            widget->setGeometry(
                QRectF(f.x(), alert.accessorySize.height() - f.bottom(), f.width(), f.height()).toRect());
            made.accessories.append(widget);
        }
        // Below the texts, above the check box and the buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            // The view takes the topmost row among the check box and the buttons. With the check
            // box in row 2 and the buttons in row 3, those move to 3 and 4 and the view goes into
            // row 2.
            int below = grid->rowCount();
            if (made.suppression) below = std::min(below, rowOf(*grid, made.suppression));
            if (QWidget* buttons = box.findChild<QDialogButtonBox*>())
                below = std::min(below, rowOf(*grid, buttons));
            moveDown(*grid, below);
            grid->addWidget(view, below, 0, 1, grid->columnCount());
        }
        if (alert.firstResponder >= 0 && alert.firstResponder < made.accessories.size())
            made.accessories[alert.firstResponder]->setFocus();
    }
    return made;
}

} // namespace

AlertAnswer Alerts::runWithSuppression(const Alert& alert) {
    if (g_responder) {
        QList<AlertAccessory> accessories = alert.accessories;
        if (g_accessoryResponder && !accessories.isEmpty()) g_accessoryResponder(alert, accessories);
        const int answer = g_responder(alert);
        // The responder packs two answers into one number: button 1 combined with `suppressedFlag`
        // comes back as button 1 with suppression true.
        return {answer & ~suppressedFlag, (answer & suppressedFlag) != 0, accessories};
    }
    // Message boxes need a full `QApplication`; without one the default answer is returned.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    if (nobodySees()) {
        // Nobody could answer: waiting for a click would block the program for good.
        const int answer = unseenAnswer(alert);
        qCInfo(lcAlerts).noquote() << QStringLiteral("no screen: the alert “%1” takes “%2”")
                                          .arg(alert.message,
                                               alert.buttons.value(answer, QStringLiteral("OK")));
        return {answer, false, alert.accessories};
    }
    Box made = makeBox(alert);
    made.box->setWindowModality(Qt::ApplicationModal);
    if (alert.modalPanel) made.box->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (alert.place) {
        // The box has not been shown yet, so it is sized here to give `place` a real size to work
        // with. When `place` returns nothing, the position is left to Qt.
        made.box->adjustSize();
        const QSizeF size = made.box->size();
        if (const std::optional<QPointF> origin = alert.place(size))
            made.box->move(ScreenSpace::toQt(QRectF(*origin, size), ScreenSpace::axis()).topLeft().toPoint());
    }
    made.box->raise();
    made.box->activateWindow();
    made.box->exec();
    const qsizetype index = made.buttons.indexOf(made.box->clickedButton());
    QList<AlertAccessory> accessories;
    // Relies on `makeBox` having added exactly one widget per accessory, in the same order.
    for (qsizetype i = 0; i < alert.accessories.size(); ++i)
        accessories.append(readAccessory(alert.accessories[i], made.accessories[i]));
    // A clicked button that is not in the list, or none at all, counts as the first button.
    return {index < 0 ? 0 : int(index), made.suppression && made.suppression->isChecked(), accessories};
}

std::unique_ptr<QWidget> Alerts::preview(const Alert& alert) {
    // Only the box is handed over; the buttons and accessories are its children and go with it.
    return std::move(makeBox(alert).box);
}

void Alerts::about(const QString& name, const QString& credits) {
    if (g_responder) {
        g_responder(Alert{name, credits, {}});
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (nobodySees()) {
        qCInfo(lcAlerts).noquote() << "no screen: the about panel of" << name << "is not shown";
        return;
    }
    const std::unique_ptr<QWidget> box = aboutPreview(name, credits);
    // The cast holds because `aboutPreview` creates a `QMessageBox` and returns it as a plain
    // widget.
    static_cast<QMessageBox*>(box.get())->exec();
}

std::unique_ptr<QWidget> Alerts::aboutPreview(const QString& name, const QString& credits) {
    const QString version = QCoreApplication::applicationVersion();
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(name);
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    // Name and version are escaped because they are plain text, while `credits` goes in as markup.
    // The three-argument `arg` replaces all places in one pass, so a "%2" inside the name stays as
    // it is.
    box->setText(QStringLiteral("<p align=\"center\"><b>%1</b><br>%2</p>%3")
                     .arg(name.toHtmlEscaped(), version.toHtmlEscaped(), credits));
    box->setTextFormat(Qt::RichText);
    box->addButton(QMessageBox::Ok);
    return box;
}

Alerts::Responder Alerts::setResponder(Responder responder) {
    return std::exchange(g_responder, std::move(responder));
}

Alerts::AccessoryResponder Alerts::setAccessoryResponder(AccessoryResponder responder) {
    return std::exchange(g_accessoryResponder, std::move(responder));
}

ScopedAlerts::ScopedAlerts(std::function<int(const Alert&)> answer)
    : m_previousAccessories(Alerts::setAccessoryResponder({})) {
    // The installed function captures `this`, so the object must stay where it is until its
    // destructor runs. Each alert is recorded before it is answered; without an `answer` function
    // the first button is taken.
    m_previous = Alerts::setResponder([this, answer = std::move(answer)](const Alert& alert) {
        m_shown.append(alert);
        return answer ? answer(alert) : 0;
    });
}

// Puts back the responders found at construction, so nested scopes must end in the reverse order
// of their making.
ScopedAlerts::~ScopedAlerts() {
    Alerts::setResponder(std::move(m_previous));
    Alerts::setAccessoryResponder(std::move(m_previousAccessories));
}

} // namespace vl

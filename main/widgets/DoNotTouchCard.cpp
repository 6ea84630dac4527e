/*
 * Builds a fixed-size warning card: a symbol, a column of texts ending in the step line, and a
 * stop button, over a background that paintEvent() draws. setStep() keeps the full text, and
 * showStep() writes it into the label cut to the label's present width. An event filter runs
 * showStep() again whenever that label is resized, so a step set before the first layout is cut
 * afresh once the real width is known.
 */
#include "DoNotTouchCard.h"

#include "AccentRoom.h"
#include "BoutonTarnly.h"
#include "ProgressRing.h"
#include "Theme.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vl {

namespace {

// The system's orange.
const QColor orange(255, 149, 0);
const QColor fill(26, 20, 12);

} // namespace

// The label comes without a parent, so the caller must place it in a layout or give it an owner.
QLabel* DoNotTouchCard::text(const QString& content, double size, QFont::Weight weight,
                             const QColor& colour) {
    auto* label = new QLabel(content);
    QFont font = label->font();
    // Pixel sizes are whole: the 12.5 of the subtitle becomes 13.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    label->setFont(font);
    // This follows setFont() because the room is measured from the label's font.
    roomForAccents(label);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

DoNotTouchCard::DoNotTouchCard(const QString& doing, std::function<void()> stop, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(width, height);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    row->setAlignment(Qt::AlignVCenter);

    auto* hand = new QLabel(Symbols::glyph(QStringLiteral("hand.raised.fill")));
    hand->setFont(Symbols::font(40));
    QPalette palette = hand->palette();
    palette.setColor(QPalette::WindowText, orange);
    hand->setPalette(palette);
    row->addWidget(hand, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = text(vl::tr("Do not touch the mouse or the keyboard"), 19, QFont::Bold, Qt::white);
    // A long translation wraps rather than being cut.
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* subtitle = text(doing, 12.5, QFont::Normal, Color::tbrText());
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    auto* step = new QHBoxLayout;
    step->setSpacing(6);
    step->addWidget(new ProgressRing, 0, Qt::AlignVCenter);
    m_stepLine = text(QString(), 12, QFont::DemiBold, Color::tbrBlue());
    // Ignored keeps the text's width out of the layout. Otherwise a long step would claim width
    // for itself, and each cut text would change the very width it is cut to.
    m_stepLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_stepLine->installEventFilter(this);
    step->addWidget(m_stepLine, 1);
    texts->addLayout(step);
    row->addLayout(texts, 1);
    auto* stopButton = new BoutonTarnly(vl::tr("Stop"), false);
    stopButton->setObjectName(QStringLiteral("stop"));
    // The callback moves into the connection and lives as long as it does; with an empty one a
    // click does nothing.
    connect(stopButton, &QPushButton::clicked, this, [stop = std::move(stop)] {
        if (stop) stop();
    });
    row->addWidget(stopButton, 0, Qt::AlignVCenter);
}

void DoNotTouchCard::setStep(const QString& step) {
    // The uncut text is kept so that a wider label can later show more of it.
    m_step = step;
    showStep();
}

QString DoNotTouchCard::shownStep() const {
    return m_stepLine->text();
}

void DoNotTouchCard::showStep() {
    const int room = std::max(0, m_stepLine->width());
    const QFontMetrics metrics = m_stepLine->fontMetrics();
    // A trailing counter such as "(12/48)" stays whole; the text before it loses its middle.
    static const QRegularExpression counter(QStringLiteral("\\s*\\(\\d+/\\d+\\)$"));
    // For "Reading tracks (12/48)" the match is " (12/48)" with its leading space, and the head is
    // "Reading tracks". A counter elsewhere than at the end is not matched.
    const QRegularExpressionMatch match = counter.match(m_step);
    if (!match.hasMatch() || metrics.horizontalAdvance(m_step) <= room) {
        m_stepLine->setText(metrics.elidedText(m_step, Qt::ElideRight, room));
        return;
    }
    const QString tail = match.captured();
    const QString head = m_step.left(match.capturedStart());
    // With 100 px of room and a counter of 45, the head gets 55. The lower bound of 0 serves a
    // label narrower than the counter, which is still written whole.
    m_stepLine->setText(
        metrics.elidedText(head, Qt::ElideMiddle, std::max(0, room - metrics.horizontalAdvance(tail))) +
        tail);
}

bool DoNotTouchCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stepLine && event->type() == QEvent::Resize) showStep();
    // The event is passed on, so that the label handles its own resize as well.
    return QWidget::eventFilter(watched, event);
}

void DoNotTouchCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The outline is 2 px wide and centred on the path, so an inset of 1 keeps its outer half
    // inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    p.fillPath(card, fill);
    QColor edge = orange;
    edge.setAlphaF(0.7f);
    p.strokePath(card, QPen(edge, 2));
}

} // namespace vl

#include "moc_DoNotTouchCard.cpp"

/*
 * Draws one balance movement as a row that can be pressed or activated from the keyboard; both
 * ways emit `activated` with the row's own record. The texts are set once in the constructor,
 * while the detail line is shown or hidden by `placeDetail` whenever the row is resized or shown.
 * Entering and leaving with the pointer starts a fade that moves `m_hover` between 0 and 1, and
 * `paintEvent` mixes the background colour from that value.
 */
#include "screens/clients/balance_history_item_widget.h"

#include "kit/activation_keys.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Writes the record's timestamp text by `pattern`, in Spanish whatever the system's language.
QString localTime(const QString &text, const QString &pattern)
{
    return dateTimeFormat(pattern, stringToDateTimeLocal(text), QStringLiteral("es"));
}

// Takes the sign from `CvMoney`, the class that also writes the figure, and leaves a zero amount
// in the plain text tone.
appStyle::Tone signTone(double amount)
{
    const int sign = CvMoney::signOf(amount);
    if (sign > 0)
        return appStyle::Tone::success;
    if (sign < 0)
        return appStyle::Tone::error;
    return appStyle::Tone::primaryText;
}

// The label belongs to `parent` from the start; adding it to a layout inside another box later
// moves it under that box.
QLabel *text(QWidget *parent, const QString &content, appStyle::Text style,
             appStyle::Tone tone = appStyle::Tone::primaryText)
{
    auto *label = new QLabel(content, parent);
    appStyle::setText(label, style, tone);
    return label;
}

} // namespace

BalanceHistoryItemWidget::BalanceHistoryItemWidget(BalanceHistoryStruct movement, QWidget *parent)
    : QFrame(parent), m_movement(std::move(movement)), m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("BalanceHistoryItemWidget"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const double amount = m_movement.amount();
    // Strictly above zero, so the arrow has two states where the amount's tone has three.
    const bool credit = amount > 0;
    m_arrow = appStyle::iconLabel(credit ? QStringLiteral("north_east") : QStringLiteral("south_west"), 24,
                                  credit ? appStyle::Tone::success : appStyle::Tone::error, this);
    m_arrow->setObjectName(QStringLiteral("directionIcon"));
    m_date =
        text(this, localTime(m_movement.createdAt(), QStringLiteral("dd/MM/yy")), appStyle::Text::bodyMedium);
    m_time = text(this, localTime(m_movement.createdAt(), QStringLiteral("HH:mm:ss")),
                  appStyle::Text::bodySmall, appStyle::Tone::secondaryText);
    // An empty concept or detail would leave a gap in the row, so it is replaced by a visible
    // mark.
    const auto orNotAvailable = [](const QString &value) {
        return value.isEmpty() ? QStringLiteral("N/A") : value;
    };
    m_concept = text(this, orNotAvailable(m_movement.concept_()), appStyle::Text::titleSmall);
    m_detail = text(this, orNotAvailable(m_movement.detail()), appStyle::Text::bodySmall,
                    appStyle::Tone::secondaryText);
    m_amount = text(this, CvMoney::displayTextOf(amount), appStyle::Text::titleSmall, signTone(amount));
    m_amount->setObjectName(QStringLiteral("amount"));
    m_balance = text(this, CvMoney::displayTextOf(m_movement.balance()), appStyle::Text::bodySmall,
                     appStyle::Tone::secondaryText);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(m_arrow);
    // The dates stand in a column of their own, so that the concepts line up.
    auto *whenBox = new QWidget(this);
    // A fixed width makes every row's concept start at the same place, whatever the width of its
    // date and time.
    whenBox->setFixedWidth(72);
    auto *when = new QVBoxLayout(whenBox);
    when->setContentsMargins(0, 0, 0, 0);
    when->setSpacing(0);
    when->addWidget(m_date);
    when->addWidget(m_time);
    row->addWidget(whenBox);
    auto *what = new QVBoxLayout;
    what->setSpacing(0);
    // In a narrow dialog the concept breaks between its words ("Bono de bienvenida") rather than
    // being cut.
    for (QLabel *label : {m_concept, m_detail}) {
        // With the width hint ignored, a long text cannot force the row wider; the two labels
        // share whatever the stretched column gets. The height hint still counts.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        fitToCell(label);
    }
    what->addWidget(m_concept);
    what->addWidget(m_detail);
    row->addLayout(what, 1);
    // As wide as its figures: the concept and the detail give way first, and the figures are
    // drawn smaller only where even they would not fit.
    for (QLabel *figure : {m_amount, m_balance})
        fitFigure(figure);
    auto *money = new QWidget(this);
    money->setFixedHeight(40);
    // The hint is the upper limit here: the box does not grow past its figures when the row is
    // wide, but it may shrink, which is when the smaller drawing is needed.
    money->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *moneyColumn = new QVBoxLayout(money);
    moneyColumn->setContentsMargins(0, 0, 0, 0);
    moneyColumn->setSpacing(0);
    moneyColumn->addWidget(m_amount);
    moneyColumn->addWidget(m_balance);
    row->addWidget(money);

    // The row takes the alternate colour under the pointer over 100 ms.
    m_fade->setDuration(100);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    // Each step of the fade stores its value and asks for a repaint; the colour itself is mixed in
    // `paintEvent`.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hover = value.toReal();
        update();
    });
}

BalanceHistoryItemWidget::~BalanceHistoryItemWidget() = default;

// Includes the detail even while the row is too narrow to show it; `showsDetail` tells whether it
// is on view.
QStringList BalanceHistoryItemWidget::shownTexts() const
{
    return {m_date->text(),   m_time->text(),   m_concept->text(),
            m_detail->text(), m_amount->text(), m_balance->text()};
}

// Asks whether the label was hidden explicitly. `isVisible` would also be false while the row's
// window is not on screen yet, whatever `placeDetail` had decided.
bool BalanceHistoryItemWidget::showsDetail() const
{
    return !m_detail->isHidden();
}

// Follows the window's width class and not the row's own width. In a window 800 wide the detail
// shows; in one 700 wide it is hidden and the concept stands alone.
void BalanceHistoryItemWidget::placeDetail()
{
    // The detail shows on windows at least 767 wide.
    m_detail->setVisible(responsiveVisibility(this, ResponsiveFlags{.phone = false, .tablet = false}));
}

// Starts from the current value of `m_hover` and not from 0, so a pointer that comes back halfway
// through a fade causes no jump: left at 0.4, the colour goes on from 0.4 to 1. The running fade
// is stopped first so that the new end values do not act on it midway.
void BalanceHistoryItemWidget::enterEvent(QEnterEvent *event)
{
    m_fade->stop();
    m_fade->setStartValue(m_hover);
    m_fade->setEndValue(1.0);
    m_fade->start();
    QFrame::enterEvent(event);
}

void BalanceHistoryItemWidget::leaveEvent(QEvent *event)
{
    m_fade->stop();
    m_fade->setStartValue(m_hover);
    m_fade->setEndValue(0.0);
    m_fade->start();
    QFrame::leaveEvent(event);
}

// Acts on release and only inside the row, so a press can be taken back by dragging off it before
// letting go. Other buttons go to the base class.
void BalanceHistoryItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit activated(m_movement);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// Keys that do not activate go on to the base class, which lets a parent, such as a scrolling
// list, handle them.
void BalanceHistoryItemWidget::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(*event)) {
        event->accept();
        emit activated(m_movement);
        return;
    }
    QFrame::keyPressEvent(event);
}

void BalanceHistoryItemWidget::paintEvent(QPaintEvent *event)
{
    // The row's rounded box, its border and its colour under the pointer are painted: the
    // colour changes gradually, which the style's surfaces do not do.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const QColor rest = theme.primaryBackground();
    const QColor hover = theme.alternate();
    // Each channel moves in a straight line between the two colours. A channel of 1.0 at rest and
    // 0.8 under the pointer is painted as 0.9 when `m_hover` is 0.5.
    const QColor fill = QColor::fromRgbF(rest.redF() + (hover.redF() - rest.redF()) * m_hover,
                                         rest.greenF() + (hover.greenF() - rest.greenF()) * m_hover,
                                         rest.blueF() + (hover.blueF() - rest.blueF()) * m_hover);
    // The pen is 2 wide and centred on the outline, so half of it falls outside. Drawing the box 1
    // in from each edge keeps the border from being cut off.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(theme.alternate(), 2));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);
    // Painted after the filled box, which would otherwise cover it.
    if (appStyle::showsFocusRing(this))
        appStyle::paintFocusRing(painter, box, 10, theme);
    QFrame::paintEvent(event);
}

void BalanceHistoryItemWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeDetail();
}

// The window's width may have changed while the row was hidden, without a resize of the row, so
// the detail is placed again on showing.
void BalanceHistoryItemWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    placeDetail();
}

#include "screens/clients/client_item_delegate.h"

#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "kit/util/cv_money.h"
#include "screens/clients/clients_model.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

struct Cell {
    QString top;
    QString bottom;
    Qt::Alignment alignment;
    bool strong = false;
    bool twoLines = false;
};

QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QColor mix(const QColor &from, const QColor &to, qreal part)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * part,
                            from.greenF() + (to.greenF() - from.greenF()) * part,
                            from.blueF() + (to.blueF() - from.blueF()) * part);
}

QList<Cell> cellsOf(const ClientsModel &source, int row, const QWidget *view)
{
    const ClientsStruct client = source.clientAt(row);
    const BalanceHistoryStruct movement = source.balanceAt(row);
    const bool fromPhoneWidth = responsiveVisibility(view, ResponsiveFlags{.phone = false});
    const bool fromTabletWidth = responsiveVisibility(view, ResponsiveFlags{.phone = false, .tablet = false});
    QList<Cell> cells;
    cells.append({orNotAvailable(client.clientName()), orNotAvailable(client.clientSurname()), Qt::AlignLeft,
                  true, true});
    if (fromPhoneWidth) {
        cells.append({orNotAvailable(client.nationalIdentityNumber()), {}, Qt::AlignHCenter});
        cells.append({orNotAvailable(client.email()), {}, Qt::AlignHCenter});
        cells.append({orNotAvailable(client.phoneNumber()), {}, Qt::AlignHCenter});
    }
    if (fromTabletWidth) {
        const std::optional<QDateTime> when = stringToDateTimeLocal(movement.createdAt());
        cells.append({dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm:ss"), when, QStringLiteral("es")),
                      dateTimeFormat(QStringLiteral("relative"), when, QStringLiteral("es")),
                      Qt::AlignHCenter, false, true});
    }
    cells.append({CvMoney::displayTextOf(movement.balance()), {}, Qt::AlignRight, true});
    return cells;
}

} // namespace

ClientItemDelegate::ClientItemDelegate(ClientsModel *source, QAbstractItemView *view)
    : QStyledItemDelegate(view), m_source(source), m_view(view), m_viewport(view->viewport()),
      m_in(new QVariantAnimation(this)), m_out(new QVariantAnimation(this))
{
    for (QVariantAnimation *fade : {m_in, m_out}) {
        fade->setDuration(100);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
    }
    m_in->setStartValue(0.0);
    m_in->setEndValue(1.0);
    m_out->setStartValue(1.0);
    m_out->setEndValue(0.0);
    connect(m_in, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverIn = value.toReal();
        if (m_viewport)
            m_viewport->update();
    });
    connect(m_out, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverOut = value.toReal();
        if (m_viewport)
            m_viewport->update();
    });
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

ClientItemDelegate::~ClientItemDelegate() = default;

QStringList ClientItemDelegate::cellTexts(int row) const
{
    QStringList texts;
    for (const Cell &cell : cellsOf(*m_source, row, m_view))
        texts << (cell.twoLines ? cell.top + QLatin1Char('\n') + cell.bottom : cell.top);
    return texts;
}

bool ClientItemDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is compared by its address: the view may be part way through its destruction
    // when its children's last events arrive here, and may no longer be asked for anything.
    if (watched == m_viewport.data()) {
        if (event->type() == QEvent::MouseMove)
            hover(m_view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        else if (event->type() == QEvent::Leave)
            hover(QModelIndex());
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void ClientItemDelegate::hover(const QModelIndex &index)
{
    if (QPersistentModelIndex(index) == m_hovered)
        return;
    if (m_hovered.isValid()) {
        m_leaving = m_hovered;
        m_out->stop();
        m_out->setStartValue(m_hoverIn);
        m_out->start();
    }
    m_hovered = index;
    m_in->stop();
    if (m_hovered.isValid())
        m_in->start();
    if (m_viewport)
        m_viewport->update();
}

QSize ClientItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}

void ClientItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const CorvaneTheme &theme = CorvaneTheme::of(m_view);
    qreal hovered = 0;
    if (index == m_hovered)
        hovered = m_hoverIn;
    else if (index == m_leaving)
        hovered = m_hoverOut;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mix(theme.primaryBackground(), theme.alternate(), hovered));
    painter->drawRoundedRect(box, 10, 10);
    if ((option.state & QStyle::State_HasFocus) && appStyle::showsFocusRing(m_view))
        appStyle::paintFocusRing(*painter, box, 10, theme);

    const QList<Cell> cells = cellsOf(*m_source, index.row(), m_view);
    const QRect inner = option.rect.adjusted(16, 6, -16, -6);
    const int spacing = 8;
    const int width = (inner.width() - spacing * int(cells.size() - 1)) / int(cells.size());
    const QFont strong = theme.titleSmall().font();
    const QFont body = theme.bodyMedium().font();
    const QFont small = theme.bodySmall().font();
    for (int i = 0; i < cells.size(); ++i) {
        const Cell &cell = cells.at(i);
        const QRect area(inner.left() + i * (width + spacing), inner.top(), width, inner.height());
        const Qt::Alignment horizontal = cell.alignment;
        if (!cell.twoLines) {
            painter->setFont(cell.strong ? strong : body);
            painter->setPen(theme.primaryText());
            painter->drawText(
                area, horizontal | Qt::AlignVCenter,
                QFontMetrics(painter->font()).elidedText(cell.top, Qt::ElideRight, area.width()));
            continue;
        }
        const QRect upper(area.left(), area.top(), area.width(), area.height() / 2);
        const QRect lower(area.left(), area.top() + area.height() / 2, area.width(), area.height() / 2);
        painter->setFont(cell.strong ? strong : body);
        painter->setPen(theme.primaryText());
        painter->drawText(upper, horizontal | Qt::AlignBottom,
                          QFontMetrics(painter->font()).elidedText(cell.top, Qt::ElideRight, upper.width()));
        painter->setFont(cell.strong ? body : small);
        painter->setPen(theme.secondaryText());
        painter->drawText(
            lower, horizontal | Qt::AlignTop,
            QFontMetrics(painter->font()).elidedText(cell.bottom, Qt::ElideRight, lower.width()));
    }
    painter->restore();
}

#include "screens/home/finance_widget.h"

#include "kit/theme/app_style.h"
#include "kit/util/cv_money.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FinanceWidget::FinanceWidget(const QString &title, double amount, QWidget *parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_amount(new QLabel(this))
{
    setObjectName(QStringLiteral("FinanceWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    setFixedHeight(100);
    // As wide as its figure needs, and narrower where the row is: the figure is then drawn smaller.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 16, 6);
    row->setSpacing(12);
    row->addWidget(appStyle::iconLabel(QStringLiteral("trending_up"), 32, appStyle::Tone::secondary, this));
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addStretch(1);
    appStyle::setText(m_title, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    column->addWidget(m_title);
    m_amount->setObjectName(QStringLiteral("amount"));
    appStyle::setText(m_amount, appStyle::Text::displaySmall);
    // A figure of 13 digits is wider than a phone: it is drawn smaller rather than cut.
    fitFigure(m_amount);
    column->addWidget(m_amount);
    column->addStretch(1);
    row->addLayout(column, 1);
    setAmount(amount);
}

void FinanceWidget::setAmount(double amount)
{
    const QString text = CvMoney::displayTextOf(amount);
    if (text == m_amount->text())
        return;
    m_amount->setText(text);
    fitFigure(m_amount);
    updateGeometry();
}

QString FinanceWidget::title() const
{
    return m_title->text();
}

QString FinanceWidget::amountText() const
{
    return m_amount->text();
}

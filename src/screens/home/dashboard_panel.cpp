/*
 * Builds the card that frames one dashboard panel. The constructor stacks a heading row over an
 * empty column, which the panel's owner fills through body(). The mark chosen at construction
 * decides what follows the title and whether the button that showExplanation() needs exists at
 * all.
 */
#include "screens/home/dashboard_panel.h"

#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

DashboardPanel::DashboardPanel(const QString &title, Mark mark, const QString &explanation, QWidget *parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_explanation(explanation), m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("DashboardPanel"));
    appStyle::setSurface(this, appStyle::Surface::card);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    m_title->setWordWrap(true);
    appStyle::setText(m_title, appStyle::Text::titleLarge);
    // With the trend mark the title takes all the spare width and so pushes the icon to the far
    // end. Otherwise it keeps its own width and the stretch added last takes the rest.
    heading->addWidget(m_title, mark == Mark::trend ? 1 : 0);
    if (mark == Mark::information) {
        // The button keeps this callback, so it holds a weak pointer: once the panel is destroyed,
        // a late call does nothing.
        const QPointer<DashboardPanel> self(this);
        m_information = controlKit::iconButton(
            this, QStringLiteral("info_outline"),
            [self]() -> QCoro::Task<> {
                if (self)
                    self->showExplanation();
                co_return;
            },
            28, appStyle::IconRole::quiet);
        m_information->setObjectName(QStringLiteral("informationButton"));
        m_information->setToolTip(QString());
        heading->addWidget(m_information);
        heading->addStretch(1);
    } else if (mark == Mark::trend) {
        heading->addWidget(
            appStyle::iconLabel(QStringLiteral("trending_up"), 32, appStyle::Tone::secondary, this));
    } else {
        heading->addStretch(1);
    }
    column->addLayout(heading);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    // m_body was created without a parent; adding it here places it under the heading and gives it
    // to the column.
    column->addLayout(m_body);
}

QString DashboardPanel::title() const
{
    return m_title->text();
}

void DashboardPanel::showExplanation()
{
    if (!m_information)
        return;
    // The point is in the button's own coordinates, 4 pixels below its lower edge: a height of 28
    // gives y = 32.
    QToolTip::showText(m_information->mapToGlobal(QPoint(0, m_information->height() + 4)), m_explanation,
                       m_information);
}

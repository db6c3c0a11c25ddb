#include "screens/home/period_row_widget.h"

#include "kit/controls/corvane_drop_down.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/cv_time_picker.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/corvane_util.h"
#include "screens/home/range_field_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace {

QCoro::Task<> pickOf(QPointer<PeriodRowWidget> row, HomeModel::RangeSide side)
{
    if (row)
        co_await row->pick(side);
}

QCoro::Task<> searchOf(QPointer<HomeModel> model)
{
    if (model)
        co_await model->search();
}

QString momentText(const std::optional<QDateTime> &moment)
{
    return moment ? dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm"), moment, QStringLiteral("es"))
                  : QString();
}

} // namespace

PeriodRowWidget::PeriodRowWidget(HomeModel *model, QWidget *parent)
    : QScrollArea(parent), m_model(model), m_range(new QWidget),
      m_start(new RangeFieldButton(QStringLiteral("Desde: "))),
      m_end(new RangeFieldButton(QStringLiteral("Hasta: "))),
      m_scroll(new QPropertyAnimation(horizontalScrollBar(), "value", this))
{
    setObjectName(QStringLiteral("periodRow"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row's 74 and room for the bar under it when the window is too narrow for the row.
    setFixedHeight(86);
    appStyle::setSurface(viewport(), appStyle::Surface::primaryBackground);

    auto *row = new QWidget;
    appStyle::setSurface(row, appStyle::Surface::primaryBackground);
    auto *items = new QHBoxLayout(row);
    items->setContentsMargins(12, 12, 12, 12);
    items->setSpacing(12);
    items->addWidget(
        appStyle::iconLabel(QStringLiteral("filter_list"), 24, appStyle::Tone::secondaryText, row));
    auto *label = new QLabel(QStringLiteral("Período:"), row);
    appStyle::setText(label, appStyle::Text::bodyMedium);
    auto *choice = new QHBoxLayout;
    choice->setSpacing(6);
    choice->addWidget(label);
    CorvaneDropDown::Options look;
    look.controller = &model->periodValueController();
    look.hintText = QStringLiteral("Seleccione un período");
    look.width = 210;
    look.height = 50;
    look.role = appStyle::FieldRole::form;
    look.setChoices(choicesOf(HomeModel::periods(), &HomeModel::Period::value, &HomeModel::Period::label));
    m_period = new CorvaneDropDown(look, row);
    m_period->setObjectName(QStringLiteral("periodDropDown"));
    choice->addWidget(m_period);
    items->addLayout(choice);

    auto *range = new QHBoxLayout(m_range);
    range->setContentsMargins(0, 0, 0, 0);
    range->setSpacing(12);
    const QPointer<PeriodRowWidget> self(this);
    for (auto [field, side] :
         {std::pair{m_start, HomeModel::RangeSide::start}, std::pair{m_end, HomeModel::RangeSide::end}}) {
        field->setParent(m_range);
        connect(field, &QAbstractButton::clicked, this, [self, side] { auto picking = pickOf(self, side); });
        range->addWidget(field);
    }
    m_start->setObjectName(QStringLiteral("rangeStart"));
    m_end->setObjectName(QStringLiteral("rangeEnd"));
    const QPointer<HomeModel> owner(model);
    m_search = new CvButtonWidget(
        QStringLiteral("Buscar"), std::nullopt, [owner] { return searchOf(owner); }, CvButtonOptions{},
        m_range);
    m_search->setObjectName(QStringLiteral("searchButton"));
    appStyle::follow(m_search, [button = m_search](const CorvaneTheme &theme) {
        CvButtonOptions options = appStyle::filledButton(theme, theme.primary());
        options.height = 40;
        options.borderRadius = 20;
        options.padding = QMargins(24, 0, 24, 0);
        options.width.reset();
        options.disabledColor = theme.accent1();
        options.disabledTextColor = theme.secondaryText();
        button->setOptions(options);
    });
    range->addWidget(m_search);
    items->addWidget(m_range);
    items->addStretch(1);
    setWidget(row);

    m_scroll->setDuration(150);
    m_scroll->setEasingCurve(QEasingCurve::InOutQuad);
    refresh();
}

RangeFieldButton *PeriodRowWidget::rangeField(HomeModel::RangeSide side) const
{
    return side == HomeModel::RangeSide::start ? m_start : m_end;
}

bool PeriodRowWidget::showsCustomRange() const
{
    return !m_range->isHidden();
}

void PeriodRowWidget::refresh()
{
    if (!m_model)
        return;
    m_range->setVisible(m_model->showsCustomRange());
    m_start->setMoment(momentText(m_model->rangeStart()));
    m_end->setMoment(momentText(m_model->rangeEnd()));
    m_search->setEnabled(m_model->canSearch());
}

void PeriodRowWidget::scrollToEnd()
{
    // The range has just been shown: its size counts once the row is laid out again.
    widget()->adjustSize();
    m_scroll->stop();
    m_scroll->setStartValue(horizontalScrollBar()->value());
    m_scroll->setEndValue(horizontalScrollBar()->maximum());
    m_scroll->start();
}

QCoro::Task<> PeriodRowWidget::pick(HomeModel::RangeSide side)
{
    const QPointer<PeriodRowWidget> self(this);
    const QPointer<HomeModel> model(m_model);
    if (!model)
        co_return;
    const QDateTime from = model->pickerStart(side);
    CvDatePicker::Options dayOptions;
    dayOptions.firstDate = QDate(1900, 1, 1);
    dayOptions.lastDate = QDate::currentDate();
    const std::optional<QDate> day = co_await CvDatePicker::pick(this, from.date(), dayOptions);
    if (!self || !model)
        co_return;
    std::optional<QTime> time;
    if (day) {
        CvTimePicker::Options timeOptions;
        timeOptions.initialTime = QTime(from.time().hour(), from.time().minute());
        time = co_await CvTimePicker::pick(this, timeOptions);
        if (!self || !model)
            co_return;
    }
    model->applyPick(side, day, time);
}

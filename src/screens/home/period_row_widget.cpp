/*
 * Builds the home page's filter row and ties it to HomeModel, which holds the period, the range
 * and the search. Presses travel towards the model: a range end runs pick(), which hands its
 * result to applyPick(), and "Buscar" runs the model's search(). The way back is refresh(), which
 * copies the model's range, visibility and search state into the widgets. Because the pickers and
 * the search are awaited, the row and the model are held through QPointer and tested again after
 * each wait.
 */
#include "screens/home/period_row_widget.h"

#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/filter_row.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/cv_time_picker.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/corvane_util.h"
#include "screens/home/range_field_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Takes the guarded pointer by value, so the coroutine's own frame keeps it after the click
// handler has returned.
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

// No moment becomes an empty string, which RangeFieldButton::setMoment reads as "still missing".
QString momentText(const std::optional<QDateTime> &moment)
{
    return moment ? dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm"), moment, QStringLiteral("es"))
                  : QString();
}

} // namespace

PeriodRowWidget::PeriodRowWidget(HomeModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("periodRow"));
    appStyle::setSurface(this, appStyle::Surface::primaryBackground);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(12, 12, 12, 12);
    auto *row = new FilterRow(this, 24);
    frame->addWidget(row);

    auto *choice = new QWidget(row);
    auto *parts = new QHBoxLayout(choice);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(6);
    auto *label = new QLabel(QStringLiteral("Período:"), choice);
    appStyle::setText(label, appStyle::Text::bodyMedium);
    parts->addWidget(label);
    CorvaneDropDown::Options look;
    // The model must exist here, since the drop-down works directly on its controller; only the
    // later calls allow for a model that is gone.
    look.controller = &model->periodValueController();
    look.hintText = QStringLiteral("Seleccione un período");
    look.width = 210;
    look.height = 50;
    look.role = appStyle::FieldRole::form;
    look.setChoices(choicesOf(HomeModel::periods(), &HomeModel::Period::value, &HomeModel::Period::label));
    m_period = new CorvaneDropDown(look, choice);
    m_period->setObjectName(QStringLiteral("periodDropDown"));
    parts->addWidget(m_period);
    row->add(choice);

    m_start = new RangeFieldButton(QStringLiteral("Desde: "), row);
    m_end = new RangeFieldButton(QStringLiteral("Hasta: "), row);
    const QPointer<PeriodRowWidget> self(this);
    for (auto [field, side] :
         {std::pair{m_start, HomeModel::RangeSide::start}, std::pair{m_end, HomeModel::RangeSide::end}}) {
        // The task is dropped when the handler returns; a QCoro task starts at once and runs on
        // without its handle.
        connect(field, &QAbstractButton::clicked, this,
                [self, side = side] { auto picking = pickOf(self, side); });
        row->add(field);
    }
    m_start->setObjectName(QStringLiteral("rangeStart"));
    m_end->setObjectName(QStringLiteral("rangeEnd"));
    const QPointer<HomeModel> owner(model);
    m_search = new CvButtonWidget(
        QStringLiteral("Buscar"), std::nullopt, [owner] { return searchOf(owner); }, CvButtonOptions{}, row);
    m_search->setObjectName(QStringLiteral("searchButton"));
    appStyle::follow(m_search, [button = m_search](const CorvaneTheme &theme) {
        // The ready-made look is assigned first, because it replaces the whole options object; the
        // lines below then override single values.
        CvButtonOptions options = appStyle::filledButton(theme, theme.primary());
        options.height = 40;
        options.borderRadius = 20;
        options.padding = QMargins(24, 0, 24, 0);
        options.width.reset();
        options.disabledColor = theme.accent1();
        options.disabledTextColor = theme.secondaryText();
        button->setOptions(options);
    });
    row->add(m_search);
    // Has to come last: it uses both range fields and the search button, which are unset pointers
    // until created above.
    refresh();
}

RangeFieldButton *PeriodRowWidget::rangeField(HomeModel::RangeSide side) const
{
    return side == HomeModel::RangeSide::start ? m_start : m_end;
}

bool PeriodRowWidget::showsCustomRange() const
{
    // isHidden() reads the widget's own flag, so the answer is right even before the window is on
    // screen, when isVisible() would still be false.
    return !m_start->isHidden();
}

void PeriodRowWidget::refresh()
{
    if (!m_model)
        return;
    // The casts give the list one element type; three different pointer types would not compile in
    // this loop.
    for (QWidget *part :
         {static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_end), static_cast<QWidget *>(m_search)})
        part->setVisible(m_model->showsCustomRange());
    m_start->setMoment(momentText(m_model->rangeStart()));
    m_end->setMoment(momentText(m_model->rangeEnd()));
    m_search->setEnabled(m_model->canSearch());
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
    // Either object may have been destroyed while the picker was open, so nothing of `this` is
    // touched before this test.
    if (!self || !model)
        co_return;
    std::optional<QTime> time;
    if (day) {
        CvTimePicker::Options timeOptions;
        // Seconds are dropped: a start of 14:37:52 opens the picker at 14:37.
        timeOptions.initialTime = QTime(from.time().hour(), from.time().minute());
        time = co_await CvTimePicker::pick(this, timeOptions);
        if (!self || !model)
            co_return;
    }
    // Reached after a cancelled picker too: without a day the time is never asked for and both
    // arrive empty, and a day may come without a time.
    model->applyPick(side, day, time);
}

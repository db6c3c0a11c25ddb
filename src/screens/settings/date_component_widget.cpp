/*
 * Shows a labelled date and lets the user replace it through a picker. The model holds the date;
 * the widget keeps the label and the opening text, and redraw() rebuilds the line from them after
 * construction and after each picker.
 */
#include "screens/settings/date_component_widget.h"

#include "kit/corvane_icon_button.h"
#include "kit/cv_date_picker.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

DateComponentWidget::DateComponentWidget(const QString &dateLabel, const QString &initialDateText,
                                         DateComponentModel *model, QWidget *parent)
    : QFrame(parent), m_model(this, model), m_label(dateLabel), m_initial(initialDateText),
      m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("DateComponentWidget"));
    appStyle::setSurface(this, appStyle::Surface::pageCard);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    m_text->setObjectName(QStringLiteral("dateText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    appStyle::setText(m_text, appStyle::Text::bodyMedium);
    row->addWidget(m_text, 1);
    m_button = controlKit::iconButton(
        this, QStringLiteral("calendar_today"), [this] { return chooseDate(); }, 32,
        appStyle::IconRole::plain);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setAccessibleName(QStringLiteral("Elegir fecha"));
    row->addWidget(m_button);
    // A model that has already taken a date ignores this, so a choice made earlier survives a new
    // widget on the same model.
    m_model->takeInitialText(m_initial);
    redraw();
}

DateComponentWidget::~DateComponentWidget() = default;

void DateComponentWidget::redraw()
{
    // Falls back to the opening text while the model's text is absent or empty.
    const QString text = m_model->dateText && !m_model->dateText->isEmpty() ? *m_model->dateText : m_initial;
    m_text->setText(m_label + QStringLiteral(": ") + DateComponentModel::shownDate(text));
}

QCoro::Task<> DateComponentWidget::chooseDate()
{
    // The widget can be destroyed while the picker is open, so no member may be used after the
    // wait until this pointer has been checked.
    QPointer<DateComponentWidget> self(this);
    CvDatePicker::Options options{.firstDate = QDate(1900, 1, 1), .lastDate = QDate::currentDate()};
    const std::optional<QDate> day = co_await CvDatePicker::pick(this, m_model->day(), options);
    if (!self)
        co_return;
    if (day)
        m_model->pick(*day);
    redraw();
}

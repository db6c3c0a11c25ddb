/*
 * Shows a label above a value, with a copy button unless the value is masked. Everything shown
 * goes through setValue(), which decides between text and mask; m_masked is fixed at construction.
 */
#include "screens/developer/debug_info_widget.h"

#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "ui/shared/icon_button_options.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// Takes the first mark that does not occur in the value and repeats it eight times, whatever the
// value's length. "abc" gives eight bullets; a value that contains a bullet but no asterisk gives
// eight asterisks.
QString DebugInfoWidget::maskFor(const QString &value)
{
    if (value.isEmpty())
        return {};
    for (const QChar mark : {QChar(0x2022), QChar(u'*'), QChar(u'#'), QChar(0x25CF)})
        if (!value.contains(mark))
            return QString(8, mark);
    return QString(8, QChar(0x2588));
}

DebugInfoWidget::DebugInfoWidget(const QString &label, const QString &value, bool masked, QWidget *parent)
    : QFrame(parent), m_masked(masked), m_label(new QLabel(label, this)), m_valueLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("DebugInfoWidget"));
    appStyle::setText(m_label, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    appStyle::setText(m_valueLabel, appStyle::Text::bodyMedium);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(m_label);
    m_valueLabel->setWordWrap(true);
    if (!masked)
        m_valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(m_valueLabel);
    row->addLayout(column, 1);
    if (!masked) {
        QPointer<DebugInfoWidget> self(this);
        m_copy = new CorvaneIconButton(
            CvIcon::fromGlyph(QStringLiteral("content_copy"), 18),
            [self]() -> QCoro::Task<> {
                if (!self)
                    co_return;
                // Read when the button is pressed, so the copy is the latest value and not the one
                // given at construction.
                QGuiApplication::clipboard()->setText(self->m_value);
                emit self->copied();
            },
            roundIconButton(36), this);
        m_copy->setObjectName(QStringLiteral("copyButton"));
        m_copy->setAccessibleName(QStringLiteral("Copiar"));
        row->addWidget(m_copy, 0, Qt::AlignVCenter);
    }
    setValue(value);
}

QString DebugInfoWidget::label() const
{
    return m_label->text();
}

QString DebugInfoWidget::shownValue() const
{
    return m_valueLabel->text();
}

void DebugInfoWidget::setValue(const QString &value)
{
    // A masked tile keeps nothing of the value but whether there is one.
    m_value = m_masked ? QString() : value;
    // The mask is derived from the argument because m_value has just been emptied for a masked
    // tile; from m_value, a set value would look unset.
    m_valueLabel->setText(m_masked ? maskFor(value) : value);
}

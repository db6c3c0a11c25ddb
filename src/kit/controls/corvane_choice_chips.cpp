/*
 * Two rows of options built from ordinary Qt buttons, one of chips and one of radio buttons. The
 * chips keep the choice in m_chosen, read from the controller at construction; a tap updates it
 * and the controller, then runs through restyle() and applyLooks() to onChanged. The radio buttons
 * keep no choice of their own: a tap sets the controller, and its valueChanged signal leads to
 * refresh() and onChanged. In both, a button's place in its list is its option's index, so the two
 * lists must stay in step.
 */
#include "kit/controls/corvane_choice_chips.h"

#include "kit/controls/chosen_option_entry.h"
#include "kit/icon_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

CorvaneChoiceChips::CorvaneChoiceChips(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    if (m_options.controller)
        m_chosen = m_options.controller->value();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Reads m_chosen when called, not now; with several labels chosen, the first in option order
    // wins.
    auto *entry = new ChosenOptionEntry(this, [this]() -> QWidget * {
        for (int i = 0; i < m_chips.size(); ++i)
            if (m_chosen.contains(m_options.options.at(i).label))
                return m_chips.at(i);
        return nullptr;
    });
    for (int i = 0; i < m_options.options.size(); ++i) {
        const ChipData &data = m_options.options.at(i);
        auto *chip = new QPushButton(data.label, this);
        chip->setCursor(Qt::PointingHandCursor);
        appStyle::setChip(chip, m_options.role);
        connect(chip, &QPushButton::clicked, this, [this, i] { tap(i); });
        row->addWidget(chip);
        m_chips.append(chip);
        entry->add(chip);
    }
    row->addStretch(1);
    // An empty choice is not reported on showing.
    m_initialReportPending = !m_options.initialValueReported && !m_chosen.isEmpty();
    restyle();
    // The icons are painted in the role's colours: again with every theme.
    appStyle::follow(this, [this](const CorvaneTheme &theme) { applyLooks(theme); });
}

void CorvaneChoiceChips::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_initialReportPending)
        return;
    // Cleared before the timer is set, so that hiding and showing the widget again does not report
    // twice.
    m_initialReportPending = false;
    // After the first frame, so that the screen is fully built when it hears of the value.
    QTimer::singleShot(0, this, [this] {
        // Reads the choice when the timer fires; if the widget is destroyed first, the call is
        // dropped.
        if (m_options.onChanged)
            m_options.onChanged(m_chosen);
    });
}

void CorvaneChoiceChips::tap(int index)
{
    if (index < 0 || index >= m_options.options.size())
        return;
    const QString label = m_options.options.at(index).label;
    // Tapping the chosen chip neither clears it nor writes to the controller, but onChanged still
    // runs.
    if (!m_chosen.contains(label)) {
        m_chosen = QStringList{label};
        if (m_options.controller)
            m_options.controller->setValue(QStringList{label});
        restyle();
    }
    if (m_options.onChanged)
        m_options.onChanged(m_chosen);
}

void CorvaneChoiceChips::restyle()
{
    for (int i = 0; i < m_chips.size(); ++i) {
        const bool chosen = m_chosen.contains(m_options.options.at(i).label);
        QPushButton *chip = m_chips.at(i);
        // An unset property also reads as false, so without the isValid() test a chip that starts
        // unchosen would never get the property.
        if (chip->property("chosen").toBool() != chosen || !chip->property("chosen").isValid()) {
            chip->setProperty("chosen", chosen);
            // Style sheet rules that select on a property are not evaluated again when it changes;
            // polishing anew does that.
            chip->style()->unpolish(chip);
            chip->style()->polish(chip);
        }
    }
    applyLooks(CorvaneTheme::of());
}

void CorvaneChoiceChips::applyLooks(const CorvaneTheme &theme)
{
    for (int i = 0; i < m_chips.size(); ++i) {
        const ChipData &data = m_options.options.at(i);
        const bool chosen = m_chosen.contains(data.label);
        QPushButton *chip = m_chips.at(i);
        if (data.iconData) {
            const QColor ink = appStyle::chipColors(theme, m_options.role, chosen).label;
            // 36 pixels at ratio 2 make 18 by 18 logical units, the coordinates painted in below.
            QPixmap glyph(36, 36);
            glyph.setDevicePixelRatio(2);
            glyph.fill(Qt::transparent);
            QPainter painter(&glyph);
            paintIcon(painter, CvIcon::fromGlyph(*data.iconData, 18, ink), QRectF(0, 0, 18, 18), ink, 18);
            painter.end();
            chip->setIcon(QIcon(glyph));
            chip->setIconSize(QSize(18, 18));
        }
        const qreal elevation = appStyle::chipElevation(m_options.role, chosen);
        if (elevation > 0) {
            // The effect of an earlier pass is reused; an elevation of 4 gives a blur of 8 and an
            // offset of 2 downwards.
            auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(chip->graphicsEffect());
            if (!shadow) {
                shadow = new QGraphicsDropShadowEffect(chip);
                chip->setGraphicsEffect(shadow);
            }
            shadow->setBlurRadius(elevation * 2);
            shadow->setOffset(0, elevation / 2);
        } else if (chip->graphicsEffect()) {
            // The widget owns its effect, and this deletes it.
            chip->setGraphicsEffect(nullptr);
        }
    }
}

CorvaneRadioButton::CorvaneRadioButton(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QStringList choices = effectiveOptions();
    auto *entry = new ChosenOptionEntry(this, [this]() -> QWidget * {
        for (int i = 0; i < m_rows.size(); ++i)
            if (isChosen(i))
                return m_rows.at(i);
        return nullptr;
    });
    for (int i = 0; i < choices.size(); ++i) {
        auto *radio = new QRadioButton(choices.at(i), this);
        // Qt would otherwise refuse to uncheck the checked button of the group, and refresh() must
        // be able to clear them all when the value matches no option.
        radio->setAutoExclusive(false);
        radio->setFixedHeight(32);
        connect(radio, &QRadioButton::clicked, this, [this, i] { tap(i); });
        row->addWidget(radio);
        m_rows.append(radio);
        entry->add(radio);
    }
    row->addStretch(1);
    if (m_options.controller) {
        connect(m_options.controller, &FormFieldNotifier::valueChanged, this, [this] {
            refresh();
            if (m_options.onChanged)
                m_options.onChanged(m_options.controller->value());
        });
    }
    refresh();
}

// An empty list yields one placeholder option, which can be tapped and stored like another.
QStringList CorvaneRadioButton::effectiveOptions() const
{
    return m_options.options.isEmpty() ? QStringList{QStringLiteral("[Option]")} : m_options.options;
}

QWidget *CorvaneRadioButton::optionRow(int index) const
{
    return m_rows.value(index);
}

// Compares by text, so options with equal texts show as chosen together; without a controller none
// is.
bool CorvaneRadioButton::isChosen(int index) const
{
    return m_options.controller && index >= 0 && index < m_rows.size() &&
           m_options.controller->value() == effectiveOptions().at(index);
}

void CorvaneRadioButton::tap(int index)
{
    if (m_options.controller && index >= 0 && index < m_rows.size())
        m_options.controller->setValue(effectiveOptions().at(index));
    // The click has already toggled the button by itself; this sets the marks back to the
    // controller's value, so a second click on the chosen option leaves it checked.
    refresh();
}

void CorvaneRadioButton::refresh()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *radio = static_cast<QRadioButton *>(m_rows.at(i));
        const bool chosen = isChosen(i);
        // Emits toggled but not clicked, so this does not lead back into tap().
        radio->setChecked(chosen);
        const TextStyle &style = chosen ? m_options.selectedTextStyle : m_options.textStyle;
        radio->setFont(style.font());
        QPalette pal = radio->palette();
        pal.setColor(QPalette::Highlight, m_options.radioColor);
        pal.setColor(QPalette::Button, m_options.inactiveRadioColor);
        if (style.color.isValid())
            pal.setColor(QPalette::WindowText, style.color);
        radio->setPalette(pal);
    }
}

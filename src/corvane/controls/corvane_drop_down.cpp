/*
 * Paints a rounded, bordered selection box in one of two forms: single choice around a borderless
 * QComboBox, or multiple choice with a text label and its own popup of check boxes. The controller
 * holds the chosen value. pick and toggleOption change only the controller; its valueChanged
 * signal reaches onControllerChanged, which redraws through refresh and then calls the owner's
 * callback, so a change made in code takes the same path as a tap. The constructor creates either
 * m_combo or m_text, never both, and several methods tell the two forms apart by that.
 */
#include "corvane/controls/corvane_drop_down.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString colorStyle(const TextStyle &style)
{
    return style.color.isValid() ? QStringLiteral("color: %1;").arg(style.color.name(QColor::HexArgb))
                                 : QString();
}

} // namespace

CorvaneDropDown::CorvaneDropDown(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    const qreal height = m_options.height;
    setFixedHeight(qRound(height));
    // A finite width is fixed, an infinite one takes the room the layout gives, and none leaves
    // the size policy as it was.
    if (m_options.width && std::isfinite(*m_options.width))
        setFixedWidth(qRound(*m_options.width));
    else if (m_options.width)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    if (!m_options.isMultiSelect) {
        layout->setContentsMargins(m_options.margin + QMargins(2, 2, 2, 2));
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (!m_options.fieldLabel.isEmpty()) {
            m_fieldLabel = new QLabel(m_options.fieldLabel, this);
            const TextStyle style = m_options.fieldLabelStyle.value_or(m_options.textStyle);
            QFont labelFont = style.font();
            // Three quarters of the style's size, so 16 gives 12; Qt rejects pixel sizes of 0 or
            // less, hence the floor of 1.
            labelFont.setPixelSize(qMax(1, qRound(style.fontSize * 0.75)));
            m_fieldLabel->setFont(labelFont);
            m_fieldLabel->setStyleSheet(colorStyle(style));
            column->addWidget(m_fieldLabel);
        }
        m_combo = new QComboBox(this);
        m_combo->setFrame(false);
        m_combo->setFont(m_options.textStyle.font());
        m_combo->setPlaceholderText(m_options.hintText);
        // Style sheet: the box paints its own border and arrow; the combo's own arrow would be a second one.
        m_combo->setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: none; %1 }"
                                              "QComboBox::drop-down { border: none; width: 0px; }"
                                              "QComboBox QAbstractItemView { background: %2; }")
                                   .arg(colorStyle(m_options.textStyle), m_options.fillColor.name()));
        connect(m_combo, &QComboBox::activated, this, [this](int index) {
            // refresh adds the combo's rows in the order of the options, so the row index is also
            // the option's index.
            if (index >= 0 && index < m_options.options.size())
                pick(m_options.options.at(index));
        });
        column->addWidget(m_combo);
        layout->addLayout(column, 1);
        m_bound = m_options.controller;
    } else {
        layout->setContentsMargins(m_options.margin + QMargins(2, 2, 2, 2));
        m_text = new QLabel(this);
        m_text->setFont(m_options.textStyle.font());
        m_text->setStyleSheet(colorStyle(m_options.textStyle));
        m_text->setTextFormat(Qt::PlainText);
        layout->addWidget(m_text, 1);
        m_bound = m_options.multiSelectController;
    }
    m_arrow = new QLabel(this);
    m_arrow->setText(m_options.icon.glyph.isEmpty() ? QStringLiteral("▾") : m_options.icon.glyph);
    if (!m_options.icon.glyph.isEmpty()) {
        QFont font;
        font.setFamilies({m_options.icon.fontFamily});
        font.setPixelSize(24);
        m_arrow->setFont(font);
    }
    if (m_options.icon.color)
        m_arrow->setStyleSheet(QStringLiteral("color: %1;").arg(m_options.icon.color->name()));
    // Lets a press on the arrow fall through to this widget, whose mousePressEvent opens the menu.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_arrow);

    if (m_bound)
        connect(m_bound, &FormFieldNotifier::valueChanged, this, &CorvaneDropDown::onControllerChanged);
    refresh();
}

CorvaneDropDown::~CorvaneDropDown() = default;

QString CorvaneDropDown::labelOf(const QString &option) const
{
    // Equal options share one label: the last one wins.
    QString label = option;
    bool found = false;
    // Runs to the end on purpose: options a, b, a with labels One, Two, Three give Three for a. If
    // the label list is too short to cover the last match, the bare option is the label, even when
    // an earlier match had one.
    for (qsizetype i = 0; i < m_options.options.size(); ++i) {
        if (m_options.options.at(i) != option)
            continue;
        found = true;
        label = (m_options.optionLabels && m_options.optionLabels->size() > i) ? m_options.optionLabels->at(i)
                                                                               : option;
    }
    return found ? label : option;
}

std::optional<QString> CorvaneDropDown::currentValue() const
{
    std::optional<QString> value;
    if (m_options.isMultiSelect) {
        if (m_options.multiSelectController && !m_options.multiSelectController->value().isEmpty())
            value = m_options.multiSelectController->value().constFirst();
    } else if (m_options.controller) {
        value = m_options.controller->value();
    }
    // A stored value that is not among the options counts as no choice, so the hint appears
    // instead of an unknown entry.
    if (value && !m_options.options.contains(*value))
        return std::nullopt;
    return value;
}

QStringList CorvaneDropDown::currentValues() const
{
    QStringList values;
    if (!m_options.multiSelectController)
        return values;
    const QStringList &chosen = m_options.multiSelectController->value();
    // Walking the options rather than the chosen list gives option order and drops repeats and
    // unknown values: options a, b, c with c, x, a chosen give a, c.
    for (const QString &option : m_options.options) {
        if (chosen.contains(option) && !values.contains(option))
            values.append(option);
    }
    return values;
}

QString CorvaneDropDown::displayedText() const
{
    if (!currentValue())
        return m_options.hintText;
    if (!m_options.isMultiSelect)
        return labelOf(*currentValue());
    QStringList labels;
    for (const QString &option : currentValues())
        labels.append(labelOf(option));
    return labels.join(QStringLiteral(", "));
}

void CorvaneDropDown::refresh()
{
    if (m_combo) {
        // Clearing and refilling moves the combo's current index; the blocker keeps these passing
        // steps from its listeners.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        for (const QString &option : m_options.options)
            m_combo->addItem(labelOf(option));
        const std::optional<QString> current = currentValue();
        // -1 selects no row, which brings up the placeholder. Among equal options the first row is
        // selected.
        m_combo->setCurrentIndex(current ? int(m_options.options.indexOf(*current)) : -1);
    }
    if (m_text)
        m_text->setText(displayedText());
    if (m_menu && m_menu->isVisible())
        rebuildMenu();
    update();
}

void CorvaneDropDown::onControllerChanged()
{
    // Redraws first, so the callback finds the control up to date. The callback receives the
    // controller's value as stored, not filtered by the options.
    refresh();
    if (m_options.isMultiSelect) {
        if (m_options.onSelectionChanged && m_options.multiSelectController)
            m_options.onSelectionChanged(m_options.multiSelectController->value());
    } else if (m_options.onChanged && m_options.controller) {
        m_options.onChanged(m_options.controller->value());
    }
}

void CorvaneDropDown::pick(const QString &option)
{
    if (m_options.controller)
        m_options.controller->setValue(option);
}

void CorvaneDropDown::toggleOption(const QString &option)
{
    auto *controller = m_options.multiSelectController;
    if (!controller)
        return;
    // The controller's list is edited in place through a reference, so notify() has to follow.
    // Removal takes out every copy: a, b, a without a is just b.
    QStringList &list = controller->mutableValue();
    if (list.contains(option))
        list.removeAll(option);
    else
        list.append(option);
    controller->notify();
}

void CorvaneDropDown::openMenu()
{
    if (m_combo) {
        m_combo->showPopup();
        return;
    }
    // Created on first use and kept; as a child of this widget it is deleted with it. Its entries
    // are made anew at each opening.
    if (!m_menu) {
        m_menu = new QFrame(this, Qt::Popup);
        m_menu->setObjectName(QStringLiteral("dropDownMenu"));
        m_menu->setStyleSheet(QStringLiteral("#dropDownMenu { background: %1; border-radius: 4px; }")
                                  .arg(m_options.fillColor.name()));
        m_menuLayout = new QVBoxLayout(m_menu);
        m_menuLayout->setContentsMargins(0, 0, 0, 0);
        m_menuLayout->setSpacing(0);
    }
    rebuildMenu();
    m_menu->setMinimumWidth(width());
    m_menu->move(mapToGlobal(QPoint(0, height())));
    m_menu->show();
}

bool CorvaneDropDown::menuOpen() const
{
    return m_combo ? m_combo->view()->isVisible() : (m_menu && m_menu->isVisible());
}

void CorvaneDropDown::rebuildMenu()
{
    // Relies on m_menuLayout, which openMenu creates together with the menu. A layout item does
    // not own its widget, so each is deleted separately.
    while (QLayoutItem *item = m_menuLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList chosen =
        m_options.multiSelectController ? m_options.multiSelectController->value() : QStringList();
    for (const QString &option : m_options.options) {
        auto *entry = new QCheckBox(labelOf(option), m_menu);
        entry->setObjectName(option);
        entry->setFixedHeight(48);
        entry->setFocusPolicy(Qt::NoFocus);
        entry->setFont(m_options.textStyle.font());
        entry->setContentsMargins(m_options.margin.left(), 0, m_options.margin.right(), 0);
        entry->setStyleSheet(
            QStringLiteral("QCheckBox { spacing: 16px; padding-left: %1px; padding-right: %2px; %3 }")
                .arg(m_options.margin.left())
                .arg(m_options.margin.right())
                .arg(colorStyle(m_options.textStyle)));
        entry->setChecked(chosen.contains(option));
        // The tap changes the controller; the entry's own tick follows from the redraw.
        connect(entry, &QCheckBox::clicked, this, [this, option] {
            // Queued because toggleOption leads through the controller's signal to refresh and
            // back into rebuildMenu, which deletes this very check box; a direct call would
            // destroy it while its clicked signal is still being delivered. With this as the
            // context object, a pending call is dropped if the control is deleted first.
            QMetaObject::invokeMethod(
                this, [this, option] { toggleOption(option); }, Qt::QueuedConnection);
        });
        m_menuLayout->addWidget(entry);
    }
    m_menu->adjustSize();
}

void CorvaneDropDown::setBorderColor(const QColor &color)
{
    if (m_options.borderColor == color)
        return;
    m_options.borderColor = color;
    update();
}

void CorvaneDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by 1 because half of the 2-pixel pen lies outside the path: the left stroke then
    // covers 0 to 2 and is not cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.fillPath(path, m_options.fillColor);
    painter.setPen(QPen(m_options.borderColor, 2));
    painter.drawPath(path);
}

void CorvaneDropDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        openMenu();
    QWidget::mousePressEvent(event);
}

/*
 * Draws a selection box and keeps it in step with a bound controller. In single mode a frameless
 * QComboBox sits inside it; in multiple mode a label shows the choice and a popup of check boxes
 * is filled each time it opens. A pick or a tick only writes to the controller; its valueChanged
 * signal comes back through onControllerChanged(), which redraws the box from the controller and
 * then calls the screen's callback. The constructor creates the child widgets before applyLook()
 * and refresh(), since those fill in and colour what exists.
 */
#include "kit/controls/corvane_drop_down.h"

#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

// An invalid colour gives an empty rule, so the style sheet leaves that colour unset instead of
// forcing one. HexArgb keeps the alpha: half-transparent red becomes "#80ff0000".
QString colorRule(const QColor &color)
{
    return color.isValid() ? QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)) : QString();
}

} // namespace

CorvaneDropDown::CorvaneDropDown(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    // Must come first: the label, choice box and menu fonts are taken from textStyle, and a role
    // replaces whatever style the caller gave.
    if (m_options.role)
        m_options.textStyle = CorvaneTheme::of(this).bodyMedium();
    const qreal height =
        m_options.height.value_or(m_options.role ? appStyle::fieldHeight(*m_options.role) : 50);
    setFixedHeight(qRound(height));
    // A finite width is rounded and fixed, so 199.6 becomes 200. Infinity is no pixel count; it
    // fails isfinite() and turns into an expanding policy that takes the width the parent layout
    // offers.
    if (m_options.width && std::isfinite(*m_options.width))
        setFixedWidth(qRound(*m_options.width));
    else if (m_options.width)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    if (!m_options.isMultiSelect) {
        // The 2 pixels added on each side keep the content off the border that paintEvent() draws
        // there: the default margin of 12, 4, 12, 4 becomes 14, 6, 14, 6.
        layout->setContentsMargins(m_options.margin + QMargins(2, 2, 2, 2));
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (!m_options.fieldLabel.isEmpty()) {
            m_fieldLabel = new QLabel(m_options.fieldLabel, this);
            m_fieldLabel->setObjectName(QStringLiteral("fieldLabel"));
            const TextStyle style = m_options.fieldLabelStyle.value_or(m_options.textStyle);
            QFont labelFont = style.font();
            // The label is three quarters of its style's size, so 16 gives 12. The lower limit of
            // 1 is there because QFont refuses a pixel size of zero or less.
            labelFont.setPixelSize(qMax(1, qRound(style.fontSize * 0.75)));
            m_fieldLabel->setFont(labelFont);
            column->addWidget(m_fieldLabel);
        }
        m_combo = new QComboBox(this);
        m_combo->setFrame(false);
        m_combo->setFont(m_options.textStyle.font());
        m_combo->setPlaceholderText(m_options.hintText);
        // The drop-down draws the box and its focus; the choice box inside draws neither.
        appStyle::setBare(m_combo);
        // The wheel never brings the focus (nor so a change of the choice) to the box; the wheel
        // over it while it has none scrolls what holds it (KeyboardRules).
        m_combo->setFocusPolicy(Qt::StrongFocus);
        // The keyboard given to the box (a field's Enter handing it on, a view's first field) is
        // the choice box's.
        setFocusProxy(m_combo);
        m_combo->installEventFilter(this);
        // activated comes from the user's pick and not from setCurrentIndex(), so refresh() cannot
        // loop back into pick(). The index fits the options list because refresh() adds the
        // entries in that same order.
        connect(m_combo, &QComboBox::activated, this, [this](int index) {
            if (index >= 0 && index < m_options.options.size())
                pick(m_options.options.at(index));
        });
        column->addWidget(m_combo);
        layout->addLayout(column, 1);
        // Either mode stores its controller under the common base type, so the single connect
        // below serves both.
        m_bound = m_options.controller;
    } else {
        layout->setContentsMargins(m_options.margin + QMargins(2, 2, 2, 2));
        m_text = new QLabel(this);
        m_text->setFont(m_options.textStyle.font());
        m_text->setTextFormat(Qt::PlainText);
        // The box itself takes the keyboard: Enter, Space or Down opens the list.
        setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(m_text, 1);
        m_bound = m_options.multiSelectController;
    }
    m_arrow = new QLabel(this);
    m_arrow->setObjectName(QStringLiteral("arrow"));
    // Without a glyph a plain triangle in the default font stands in; a glyph needs the icon's own
    // font family to be drawn.
    m_arrow->setText(m_options.icon.glyph.isEmpty() ? QStringLiteral("▾") : m_options.icon.glyph);
    if (!m_options.icon.glyph.isEmpty()) {
        QFont font;
        font.setFamilies({m_options.icon.fontFamily});
        font.setPixelSize(24);
        m_arrow->setFont(font);
    }
    // Presses pass through the arrow to the box, so mousePressEvent() opens the list from there
    // too.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_arrow);

    if (m_bound)
        connect(m_bound, &FormFieldNotifier::valueChanged, this, &CorvaneDropDown::onControllerChanged);
    applyLook();
    // Without a role the colours are those of the options and do not depend on the theme, so no
    // theme change needs following.
    if (m_options.role)
        connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &CorvaneDropDown::applyLook);
    refresh();
}

void CorvaneDropDown::applyLook()
{
    const QColor arrow = m_options.role ? appStyle::fieldColors(CorvaneTheme::of(this), *m_options.role).arrow
                                        : m_options.icon.color.value_or(QColor());
    const QColor text = textColor();
    // With a role the field label shares the text colour and the colour in fieldLabelStyle is not
    // used; without one that style decides, or textStyle when it is absent.
    const QColor label =
        m_options.role ? text : m_options.fieldLabelStyle.value_or(m_options.textStyle).color;
    // The text, arrow and menu colours are the box's own: its role's in the theme in effect, or
    // the colours the screen gave.
    // Style sheet: the box's own text, arrow and menu colours, which the application style cannot know.
    setStyleSheet(
        QStringLiteral("QLabel, QComboBox, QComboBox QAbstractItemView, QCheckBox { %1 } "
                       "QLabel#fieldLabel { %2 } QLabel#arrow { %3 } "
                       "QComboBox QAbstractItemView, QFrame#dropDownMenu { background: %4; } "
                       "QFrame#dropDownMenu { border-radius: 4px; } "
                       "QCheckBox { spacing: 16px; padding-left: %5px; padding-right: %6px; }")
            .arg(colorRule(text), colorRule(label), colorRule(arrow), fillColor().name(QColor::HexArgb))
            .arg(m_options.margin.left())
            .arg(m_options.margin.right()));
    // The box's fill and border are painted by paintEvent(), not by the style sheet, so they need
    // a repaint of their own.
    update();
}

QColor CorvaneDropDown::fillColor() const
{
    return m_options.role ? appStyle::fieldColors(CorvaneTheme::of(this), *m_options.role).fill
                          : m_options.fillColor;
}

QColor CorvaneDropDown::textColor() const
{
    return m_options.role ? appStyle::fieldColors(CorvaneTheme::of(this), *m_options.role).text
                          : m_options.textStyle.color;
}

QColor CorvaneDropDown::borderColor() const
{
    // A missing required choice goes before both the role's border and the one in the options.
    if (m_requiredMissing)
        return CorvaneTheme::of(this).error();
    return m_options.role ? appStyle::fieldColors(CorvaneTheme::of(this), *m_options.role).border
                          : m_options.borderColor;
}

CorvaneDropDown::~CorvaneDropDown() = default;

// Walks the whole list instead of stopping at the first match. With options A, B, A and labels x,
// y, z, the label of A is z; with only x and y given, the last A has no label and its own text is
// used.
QString CorvaneDropDown::labelOf(const QString &option) const
{
    // Equal options share one label: the last one wins.
    QString label = option;
    bool found = false;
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
    // Only the answer is filtered. The controller keeps an option that is no longer offered, so it
    // shows again if setChoices() brings it back.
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
    // Going through the options, not the chosen list, gives the display order, and the second test
    // drops repeats: options A, B, A with B, A chosen give A, B.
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

void CorvaneDropDown::setChoices(const QStringList &options, const std::optional<QStringList> &labels)
{
    // Equal lists end here, so a screen that passes its choices on every build does not empty and
    // refill the choice box or an open menu.
    if (options == m_options.options && labels == m_options.optionLabels)
        return;
    m_options.options = options;
    m_options.optionLabels = labels;
    refresh();
}

void CorvaneDropDown::refresh()
{
    if (m_combo) {
        // Clearing, filling and selecting pass through several current indexes; blocked, none of
        // them is signalled as a change.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        for (const QString &option : m_options.options)
            m_combo->addItem(labelOf(option));
        const std::optional<QString> current = currentValue();
        // Index -1 makes the choice box show its placeholder, which is the hint text. Among equal
        // options the first is selected.
        m_combo->setCurrentIndex(current ? int(m_options.options.indexOf(*current)) : -1);
    }
    if (m_text)
        m_text->setText(displayedText());
    // A hidden menu may stay out of date, as openMenu() rebuilds it before showing it.
    if (m_menu && m_menu->isVisible())
        rebuildMenu();
    update();
}

// Redraws before calling the screen, so a callback that asks for displayedText() gets the new
// choice. The callback receives the controller's raw value, even one that is not among the
// options.
void CorvaneDropDown::onControllerChanged()
{
    refresh();
    if (m_options.isMultiSelect) {
        if (m_options.onSelectionChanged && m_options.multiSelectController)
            m_options.onSelectionChanged(m_options.multiSelectController->value());
    } else if (m_options.onChanged && m_options.controller) {
        m_options.onChanged(m_options.controller->value());
    }
}

// Writes the controller and leaves the redraw to its signal. The option is not checked against
// those offered.
void CorvaneDropDown::pick(const QString &option)
{
    if (m_options.controller)
        m_options.controller->setValue(option);
}

// Edits the controller's list in place and calls notify() once the edit is complete. A newly
// ticked option goes to the end, so the controller holds the order of ticking, unlike
// currentValues(). Unticking removes every copy: A, B, A without A leaves B.
void CorvaneDropDown::toggleOption(const QString &option)
{
    auto *controller = m_options.multiSelectController;
    if (!controller)
        return;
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
    if (!m_menu) {
        // Created on first use and then kept: as a Qt::Popup it is hidden by a press outside or by
        // Escape, not deleted, and as a child it goes with the box.
        m_menu = new QFrame(this, Qt::Popup);
        m_menu->setObjectName(QStringLiteral("dropDownMenu"));
        m_menuLayout = new QVBoxLayout(m_menu);
        m_menuLayout->setContentsMargins(0, 0, 0, 0);
        m_menuLayout->setSpacing(0);
    }
    rebuildMenu();
    m_menu->setMinimumWidth(width());
    // A popup is a window of its own and is placed in screen coordinates; its top left corner goes
    // to the box's lower left one.
    m_menu->move(mapToGlobal(QPoint(0, height())));
    m_menu->show();
    // The keyboard goes to the first entry; Tab goes round them, Space ticks one, Escape closes.
    if (!m_menuLayout->isEmpty())
        if (QWidget *first = m_menuLayout->itemAt(0)->widget())
            first->setFocus(Qt::PopupFocusReason);
}

bool CorvaneDropDown::menuOpen() const
{
    return m_combo ? m_combo->view()->isVisible() : (m_menu && m_menu->isVisible());
}

void CorvaneDropDown::rebuildMenu()
{
    // The entry the keyboard is in keeps it across the rebuild.
    QString focused;
    // Must be read before the loop below deletes the entries. Each entry carries its option as
    // object name, which is how the new one is recognised.
    if (QWidget *current = m_menu->focusWidget(); current && m_menu->isAncestorOf(current))
        focused = current->objectName();
    // takeAt() hands over the layout item but does not delete the widget in it, so both are
    // deleted here.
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
        entry->setFocusPolicy(Qt::TabFocus);
        entry->setFont(m_options.textStyle.font());
        entry->setContentsMargins(m_options.margin.left(), 0, m_options.margin.right(), 0);
        entry->setChecked(chosen.contains(option));
        // The tap changes the controller; the entry's own tick follows from the redraw.
        connect(entry, &QCheckBox::clicked, this, [this, option] {
            // Queued on purpose: toggling notifies the controller, which leads through refresh()
            // back to this method and deletes the very check box whose clicked signal is still
            // running. From the event loop the deletion comes after the signal has returned.
            QMetaObject::invokeMethod(
                this, [this, option] { toggleOption(option); }, Qt::QueuedConnection);
        });
        m_menuLayout->addWidget(entry);
        if (option == focused)
            entry->setFocus(Qt::PopupFocusReason);
    }
    // Lets the popup grow or shrink with the number of entries while it is open.
    m_menu->adjustSize();
}

// In single mode the focus proxy puts the keyboard in the choice box, so that widget is asked
// instead of the box itself.
bool CorvaneDropDown::showsFocus() const
{
    return appStyle::showsFocusRing(m_combo ? static_cast<const QWidget *>(m_combo) : this);
}

bool CorvaneDropDown::eventFilter(QObject *watched, QEvent *event)
{
    // The box shows where the keyboard is, also while it is in the choice box inside.
    if (watched == m_combo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only watched, not consumed, so the choice box still handles its own focus
    // change.
    return QWidget::eventFilter(watched, event);
}

void CorvaneDropDown::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
    case Qt::Key_F4:
        // Only multiple mode opens its list from here. In single mode the choice box has the focus
        // and sees the keys first; what it leaves goes on to QWidget and from there to the parent.
        if (m_options.isMultiSelect) {
            event->accept();
            openMenu();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CorvaneDropDown::setRequiredMissing(bool missing)
{
    if (m_requiredMissing == missing)
        return;
    m_requiredMissing = missing;
    update();
}

void CorvaneDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The pen is 2 wide and centred on the path, so an inset of 1 keeps the border whole: in a box
    // 100 wide it covers 0 to 2 and 98 to 100.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.fillPath(path, fillColor());
    painter.setPen(QPen(borderColor(), 2));
    painter.drawPath(path);
    if (showsFocus())
        appStyle::paintFocusRing(painter, QRectF(rect()), 12, CorvaneTheme::of(this));
}

void CorvaneDropDown::mousePressEvent(QMouseEvent *event)
{
    // In single mode this also opens the list from the margin, the field label and the arrow,
    // which lie outside the choice box.
    if (event->button() == Qt::LeftButton)
        openMenu();
    QWidget::mousePressEvent(event);
}

/*
 * Keeps a row of push buttons in step with a list of tabs and a controller's index. A change of
 * index starts the fade, each frame of which runs restyle(), where weightOf() says how far each
 * button has moved from the unselected look to the selected one. Changes of tabs go through
 * rebuild() and changes of width through fitLabels(), which decides whether an icon shows and how
 * much of the label does. m_iconColors and m_iconShown run parallel to m_buttons and spare
 * restyle() from drawing icons that have not changed.
 */
#include "kit/controls/corvane_button_tab_bar.h"

#include "kit/controls/chosen_option_entry.h"
#include "kit/icon_painter.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {

// Blends each channel, alpha included, in a straight line: `t` 0 gives `from` and 1 gives `to`.
// White to black at 0.25 leaves every colour channel at 0.75.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

constexpr qreal kDefaultIconSize = 20;

// The tab's icon drawn in the label colour of the moment, which the fade changes.
QIcon tintedIcon(CvIcon icon, const QColor &color, qreal devicePixelRatio)
{
    icon.color = color;
    const qreal size = icon.size.value_or(kDefaultIconSize);
    // The pixmap is sized in device pixels and then told its ratio, so that the painting below
    // works in logical units: an icon of 20 at a ratio of 1.5 gets 30 by 30 pixels.
    QPixmap pixmap((QSizeF(size, size) * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, icon, QRectF(0, 0, size, size), color, kDefaultIconSize);
    return QIcon(pixmap);
}

} // namespace

CorvaneButtonTabBar::CorvaneButtonTabBar(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("buttonTabBar"));
    // Without this attribute a plain QWidget subclass does not paint the frame that applyFrame()
    // gives it by style sheet.
    setAttribute(Qt::WA_StyledBackground);
    m_row->setContentsMargins(m_options.padding);
    m_row->setSpacing(0);
    m_fade.setDuration(200);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    // Idle state: the first tab shown is fully chosen.
    m_fade.setCurrentTime(200);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, &CorvaneButtonTabBar::restyle);
    if (m_options.role) {
        m_options.labelStyle = CorvaneTheme::of(this).titleSmall();
        connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this,
                &CorvaneButtonTabBar::onThemeChanged);
    }
    // Must exist before rebuild(), which hands it every new button. The chosen button is looked up
    // at the moment of the call, so it follows m_currentIndex.
    m_entry = new ChosenOptionEntry(this, [this] { return tabButton(m_currentIndex); });
    rebuild();
    setController(m_options.controller);
}

// Takes the new controller's index over at once, without starting a fade. A null controller leaves
// the current index as it was, and only this bar's own connections to the old controller are cut.
void CorvaneButtonTabBar::setController(CvTabController *controller)
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller) {
        connect(m_controller, &CvTabController::changed, this, &CorvaneButtonTabBar::onControllerChanged);
        m_currentIndex = m_controller->index();
    }
    updateHeight();
    restyle();
}

// Asked anew at each use and not kept, so that a role's colours are those of the theme in effect
// at that moment.
appStyle::TabsColors CorvaneButtonTabBar::colors() const
{
    if (m_options.role)
        return appStyle::tabsColors(CorvaneTheme::of(this), *m_options.role);
    return {.selectedBackground = m_options.selectedBackgroundColor,
            .unselectedBackground = m_options.unselectedBackgroundColor,
            .selectedLabel = m_options.selectedLabelColor,
            .unselectedLabel = m_options.unselectedLabelColor,
            .selectedBorder = m_options.selectedBorderColor,
            .unselectedBorder = m_options.unselectedBorderColor};
}

// An invalid colour differs from every label colour, which makes restyle() tint each shown icon
// again even where the label colour stayed the same.
void CorvaneButtonTabBar::onThemeChanged()
{
    // The same buttons, their icons tinted again and their colours restyled in the other palette.
    for (QColor &tint : m_iconColors)
        tint = QColor();
    applyFrame();
    restyle();
}

// The selector goes by the object name set in the constructor, which keeps the frame on the bar
// and off the buttons inside it.
void CorvaneButtonTabBar::applyFrame()
{
    if (!m_options.toggleStyle)
        return;
    // Style sheet: the toggle's frame is in the border colour of the bar's role or the screen's.
    setStyleSheet(QStringLiteral("#buttonTabBar { border: 2px solid %1; border-radius: 8px; }")
                      .arg(colors().selectedBorder.name(QColor::HexArgb)));
}

void CorvaneButtonTabBar::setTabs(const QList<CvTab> &tabs)
{
    m_options.tabs = tabs;
    rebuild();
}

// The controller also reports changes that leave the index alone; those start no fade but may
// alter the height, as its number of tabs counts in preferredSize().
void CorvaneButtonTabBar::onControllerChanged()
{
    if (m_controller && m_controller->index() != m_currentIndex) {
        m_previousIndex = m_currentIndex;
        m_currentIndex = m_controller->index();
        // Calling start() on a running animation does nothing, so a change in the middle of a fade
        // has to stop it first to begin again from 0.
        m_fade.stop();
        m_fade.start();
    }
    updateHeight();
    restyle();
}

// Only two tabs take part in a fade. A quarter of the way from tab 0 to tab 2, tab 2 weighs 0.25,
// tab 0 weighs 0.75 and tab 1 weighs 0. The initial previous index of -1 matches no tab.
qreal CorvaneButtonTabBar::weightOf(int index) const
{
    const qreal progress = m_fade.currentValue().toReal();
    if (index == m_currentIndex)
        return progress;
    if (index == m_previousIndex)
        return 1 - progress;
    return 0;
}

// Tabs may raise the height but not lower it: with a tab asking for 60 and margins of 4 above and
// below, the result is 68, and without any such wish it is 46 + 8 = 54.
QSize CorvaneButtonTabBar::preferredSize() const
{
    int tallest = minimumTabHeight;
    // A controller without tabs leaves an empty box of the least height.
    if (!m_controller || m_controller->length() > 0) {
        for (const CvTab &tab : m_options.tabs)
            tallest = qMax(tallest, tab.preferredHeight.value_or(0));
    }
    return {QWIDGETSIZE_MAX, tallest + m_options.tabMargin.top() + m_options.tabMargin.bottom()};
}

QSize CorvaneButtonTabBar::sizeHint() const
{
    return preferredSize() + QSize(0, m_options.padding.top() + m_options.padding.bottom());
}

// The hint asks for no width, since fitLabels() copes with narrow buttons by dropping icons and
// shortening labels.
QSize CorvaneButtonTabBar::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void CorvaneButtonTabBar::updateHeight()
{
    const int height = sizeHint().height();
    // Runs on every controller change, so an unchanged height must not set off another round of
    // layout.
    if (minimumHeight() != height) {
        setMinimumHeight(height);
        updateGeometry();
    }
}

// An index outside the row gives null, which the focus entry takes as no chosen option.
QPushButton *CorvaneButtonTabBar::tabButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

// Of three tabs the first draws its right side, the last its left and the middle one both.
// Neighbours thus draw one pixel each on the side they share, two together, as thick as the bar's
// frame.
Qt::Edges CorvaneButtonTabBar::dividerEdges(int index) const
{
    if (!m_options.toggleStyle)
        return {};
    const int last = int(m_buttons.size()) - 1;
    if (index == 0)
        return Qt::RightEdge;
    if (index == last)
        return Qt::LeftEdge;
    return Qt::LeftEdge | Qt::RightEdge;
}

// The same blend as in restyle(), so the answer matches what the button shows at this moment of
// the fade.
QColor CorvaneButtonTabBar::backgroundOf(int index) const
{
    const appStyle::TabsColors shown = colors();
    return mix(shown.unselectedBackground, shown.selectedBackground, weightOf(index));
}

void CorvaneButtonTabBar::rebuild()
{
    // Buttons are added or removed at the end, so the remaining ones keep their identity.
    while (m_buttons.size() > m_options.tabs.size())
        delete m_buttons.takeLast();
    // For the buttons that stay, the tints are forgotten and the icons count as shown until
    // fitLabels() measures them against the new tabs.
    m_iconColors = QList<QColor>(m_buttons.size());
    m_iconShown = QList<bool>(m_buttons.size(), true);
    while (m_buttons.size() < m_options.tabs.size()) {
        const int index = int(m_buttons.size());
        auto *button = new QPushButton(this);
        button->setMinimumSize(10, 10);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The captured index stays right for the button's whole life because buttons come and go
        // only at the end of the row. The controller is told before onTap runs.
        connect(button, &QPushButton::clicked, this, [this, index] {
            if (m_controller)
                m_controller->animateTo(index);
            if (m_options.onTap)
                m_options.onTap(index);
        });
        m_buttons.append(button);
        m_entry->add(button);
        m_iconColors.append(QColor());
        m_iconShown.append(true);
    }
    // Deletes the layout items and cells only. The buttons are children of the bar, outlive them
    // and are laid out again below.
    while (QLayoutItem *item = m_row->takeAt(0))
        delete item;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const CvTab &tab = m_options.tabs.at(i);
        m_buttons.at(i)->setText(tab.text);
        // Cleared here because restyle() sets icons but never takes one away.
        if (tab.icon.isNull())
            m_buttons.at(i)->setIcon(QIcon());
        m_iconColors[i] = QColor();
        if (!m_options.toggleStyle) {
            auto *cell = new QHBoxLayout;
            cell->setContentsMargins(m_options.tabMargin);
            cell->addWidget(m_buttons.at(i));
            m_row->addLayout(cell, 1);
        } else {
            m_row->addWidget(m_buttons.at(i), 1);
        }
    }
    updateHeight();
    applyFrame();
    restyle();
    fitLabels();
}

bool CorvaneButtonTabBar::showsIcon(int index) const
{
    return index >= 0 && index < m_buttons.size() && !m_options.tabs.at(index).icon.isNull() &&
           m_iconShown.value(index, true);
}

void CorvaneButtonTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Qt lets the layout handle a resize before the widget's own handler, so the buttons already
    // have their new widths when they are measured.
    fitLabels();
}

// Gives up the icon first and the label's full text second. The chrome comes to 16, so a button
// 120 wide has room for 104: a label of 70 and an icon of 20 with its gap of 4 fit. At 100 wide
// the room is 84, and the icon goes. At 80 it is 64, and the label is shortened too.
void CorvaneButtonTabBar::fitLabels()
{
    // The button's own padding and border around its content (see restyle), and a little air.
    constexpr int kChrome = 2 * 4 + 2 * 2 + 4;
    constexpr int kIconGap = 4;
    bool iconsChanged = false;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QPushButton *button = m_buttons.at(i);
        const CvTab &tab = m_options.tabs.at(i);
        // Measured in the chosen tab's weight, the wider one, so that a label fits either way.
        QFont bold = m_options.labelStyle.font();
        // Tabs that are not chosen are drawn in Normal, so the measure never uses a lighter weight
        // than that.
        bold.setWeight(QFont::Weight(qMax(m_options.labelStyle.fontWeight, int(QFont::Normal))));
        const QFontMetrics metrics(bold);
        const int room = qMax(0, button->width() - kChrome);
        const int label = metrics.horizontalAdvance(tab.text);
        const int icon = tab.icon.isNull() ? 0 : int(tab.icon.size.value_or(kDefaultIconSize)) + kIconGap;
        const bool iconFits = !tab.icon.isNull() && label + icon <= room;
        const QString shown = label <= room ? tab.text : metrics.elidedText(tab.text, Qt::ElideRight, room);
        if (button->text() != shown)
            button->setText(shown);
        button->setToolTip(shown == tab.text ? QString() : tab.text);
        button->setAccessibleName(tab.text);
        // The icon is removed here because restyle() skips hidden icons and would leave the old
        // one standing. For one that returns, the cleared tint makes the restyle() below draw it
        // again.
        if (m_iconShown.value(i, true) != iconFits && !tab.icon.isNull()) {
            m_iconShown[i] = iconFits;
            m_iconColors[i] = QColor();
            if (!iconFits)
                button->setIcon(QIcon());
            iconsChanged = true;
        }
    }
    if (iconsChanged)
        restyle();
}

// Runs on every frame of the fade; only the buttons whose look changed are re-polished.
void CorvaneButtonTabBar::restyle()
{
    const appStyle::TabsColors shown = colors();
    const QString ring = CorvaneTheme::of(this).focusRing().name(QColor::HexArgb);
    for (int i = 0; i < m_buttons.size(); ++i) {
        QPushButton *button = m_buttons.at(i);
        const qreal w = weightOf(i);
        const QColor background = mix(shown.unselectedBackground, shown.selectedBackground, w);
        const QColor label = mix(shown.unselectedLabel, shown.selectedLabel, w);
        QFont font = m_options.labelStyle.font();
        // A weight cannot be blended like a colour, so it switches half way through the fade.
        font.setWeight(w >= 0.5 ? QFont::Weight(m_options.labelStyle.fontWeight) : QFont::Normal);
        if (button->font() != font)
            button->setFont(font);
        const CvIcon &icon = m_options.tabs.at(i).icon;
        // m_iconColors holds the colour each icon was last drawn in, so a tab outside the fade
        // keeps its pixmap from frame to frame.
        if (!icon.isNull() && m_iconShown.value(i, true) && m_iconColors.at(i) != label) {
            const qreal size = icon.size.value_or(kDefaultIconSize);
            button->setIcon(tintedIcon(icon, label, devicePixelRatioF()));
            button->setIconSize(QSizeF(size, size).toSize());
            m_iconColors[i] = label;
        }
        QString style = QStringLiteral("QPushButton { background: %1; color: %2; padding: 0 4px; ")
                            .arg(background.name(QColor::HexArgb), label.name(QColor::HexArgb));
        if (m_options.toggleStyle) {
            const Qt::Edges edges = dividerEdges(i);
            const QString divider = shown.unselectedBorder.name(QColor::HexArgb);
            style += QStringLiteral("border: none; border-radius: 0; ");
            if (edges & Qt::LeftEdge)
                style += QStringLiteral("border-left: 1px solid %1; ").arg(divider);
            if (edges & Qt::RightEdge)
                style += QStringLiteral("border-right: 1px solid %1; ").arg(divider);
        } else {
            // The border is 2 pixels wide at every stage of the fade and in the focus rule below,
            // so a label does not shift when its tab is chosen or focused.
            style += QStringLiteral("border: 2px solid %1; border-radius: 8px; ")
                         .arg(mix(shown.unselectedBorder, shown.selectedBorder, w).name(QColor::HexArgb));
        }
        style += QLatin1Char('}');
        // The keyboard's ring, over the chosen tab's fill as over the others.
        style +=
            QStringLiteral(" QPushButton[cvFocusVisible=\"true\"]:focus { border: 2px solid %1; }").arg(ring);
        if (button->styleSheet() != style) {
            // The colours are blended frame by frame through the fade; the focus ring is the theme's.
            // Style sheet: each tab's fill, label and border are the bar's colours, given by the screen.
            button->setStyleSheet(style);
        }
    }
}

#pragma once

#include "kit/controls/cv_tab.h"
#include "kit/controls/cv_tab_controller.h"
#include "kit/theme/control_roles.h"
#include "kit/theme/text_style.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class ChosenOptionEntry;
class QHBoxLayout;
class QPushButton;

// The tab strip of tabbed pages: one equal-width button per tab, the chosen one shown by its
// colours, which cross-fade over 200 ms when the controller's tab changes. Separate rounded
// buttons, or one segmented bar in the toggle look. The keyboard enters the strip on the chosen tab.
class CorvaneButtonTabBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneButtonTabBar)

public:
    struct Options {
        QList<CvTab> tabs;
        CvTabController *controller = nullptr;
        bool toggleStyle = false;
        std::function<void(int)> onTap;
        QColor selectedBackgroundColor = Qt::black;
        QColor unselectedBackgroundColor = Qt::white;
        TextStyle labelStyle;
        QColor selectedLabelColor = Qt::white;
        QColor unselectedLabelColor = Qt::black;
        QColor selectedBorderColor = Qt::black;
        QColor unselectedBorderColor = Qt::gray;
        QMargins tabMargin;
        QMargins padding;
        // What the bar is. With a role its colours and label style come from the theme in effect
        // whenever it draws (the colours and label style above are then not used) and follow
        // the theme's changes.
        std::optional<appStyle::TabsRole> role;
    };

    explicit CorvaneButtonTabBar(Options options, QWidget *parent = nullptr);

    // The fixed least height of a bar, before the tab margins.
    static constexpr int minimumTabHeight = 46;

    void setTabs(const QList<CvTab> &tabs);
    void setController(CvTabController *controller);

    int currentIndex() const { return m_currentIndex; }
    int previousIndex() const { return m_previousIndex; }
    // How far the tab is chosen, from 0 to 1, at this moment of the cross-fade.
    qreal weightOf(int index) const;
    qreal fadeProgress() const { return m_fade.currentValue().toReal(); }
    // Unbounded width; the height of the tallest tab (at least minimumTabHeight) plus the top
    // and bottom tab margins. A page that places the bar in a header slot sizes the slot by it.
    QSize preferredSize() const;
    // The preferred size with the bar's own padding, so that a layout gives the tabs their room.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QPushButton *tabButton(int index) const;
    // The sides on which a tab of the toggle look draws its dividing line.
    Qt::Edges dividerEdges(int index) const;
    QColor backgroundOf(int index) const;
    // Whether tab `index` shows its icon: a tab too narrow for its icon and label drops the
    // icon, and then shortens the label with "…" (the whole label in its tooltip).
    bool showsIcon(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onControllerChanged();
    // The colours drawn now: the role's in the theme in effect, else the options'.
    appStyle::TabsColors colors() const;
    void onThemeChanged();
    void rebuild();
    void applyFrame();
    void restyle();
    void updateHeight();
    // Fits each tab's icon and label into the width its button has.
    void fitLabels();

    Options m_options;
    QPointer<CvTabController> m_controller;
    QHBoxLayout *m_row;
    QList<QPushButton *> m_buttons;
    ChosenOptionEntry *m_entry = nullptr;
    QList<QColor> m_iconColors;
    QList<bool> m_iconShown;
    QVariantAnimation m_fade;
    int m_currentIndex = 0;
    int m_previousIndex = -1;
};

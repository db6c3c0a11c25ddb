#pragma once

#include "corvane/controls/cv_tab_controller.h"
#include "corvane/theme/text_style.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;

// The tab strip of tabbed pages: one equal-width button per tab, the chosen one shown by its
// colours, which cross-fade over 200 ms when the controller's tab changes. Separate rounded
// buttons, or one segmented bar in the toggle look.
class CorvaneButtonTabBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneButtonTabBar)

public:
    struct Options {
        QStringList tabs;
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
    };

    explicit CorvaneButtonTabBar(Options options, QWidget *parent = nullptr);

    void setTabs(const QStringList &tabs);
    void setController(CvTabController *controller);

    int currentIndex() const { return m_currentIndex; }
    int previousIndex() const { return m_previousIndex; }
    // How far the tab is chosen, from 0 to 1, at this moment of the cross-fade.
    qreal weightOf(int index) const;
    qreal fadeProgress() const { return m_fade.currentValue().toReal(); }
    QSize sizeHint() const override;

    QPushButton *tabButton(int index) const;
    // The sides on which a tab of the toggle look draws its dividing line.
    Qt::Edges dividerEdges(int index) const;
    QColor backgroundOf(int index) const;

private:
    void onControllerChanged();
    void rebuild();
    void restyle();

    Options m_options;
    QPointer<CvTabController> m_controller;
    QHBoxLayout *m_row;
    QList<QPushButton *> m_buttons;
    QVariantAnimation m_fade;
    int m_currentIndex = 0;
    int m_previousIndex = -1;
};

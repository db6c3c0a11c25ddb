#pragma once

#include "kit/model/corvane_model.h"
#include "screens/settings/settings_model.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/settings_card.h"

#include <QList>
#include <QPointer>

#include <functional>

class MasonryLayout;
class QScrollArea;

// The settings page: under the header, one scrolling grid of the thirteen cards that configure
// the business, in one column below 479 pixels of window width and from there on in two where
// two cards fit side by side at their minimum widths (else one), with room under the grid for
// the floating bottom navigation where it shows. Every card is built once, in place, and drawn
// again whenever the application state notifies its views or the page shows again; a change of
// the window's size lays the grid out again. The page marks no navigation entry; its arrival
// brings the cached lists up to date, and the lists the cards read from the backend are asked for
// once in it (see SettingsPageModel::arriving()). The cards of the branch setup and the users
// stand in the grid too: the application makes them (app_pages.cpp), since a page includes no
// other area's views.
class SettingsWidget final : public PageFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWidget)

public:
    // The grid's positions, in order.
    enum Position {
        companyCard,
        loyaltyCard,
        simpleOrdersCard,
        printingCard,
        menuCard,
        branchesCard,
        rolesCard,
        usersCard,
        paymentMethodsCard,
        shiftsCard,
        sectorsCard,
        cashRegistersCard,
        dangerZoneCard,
        positionCount
    };

    // Makes the card of another area for its position in the grid; none for a position the page
    // makes itself (the company, loyalty, simple orders, printing, menu and danger zone cards).
    using OtherAreaCard =
        std::function<SettingsCard *(Position position, const SettingsCardContext &context, QWidget *parent)>;

    SettingsWidget(CvSession &session, OtherAreaCard otherAreaCard, QWidget *parent = nullptr);
    ~SettingsWidget() override;

    SettingsModel *model() const { return m_model.get(); }
    SettingsCard *card(Position position) const { return m_cards.value(position); }
    MasonryLayout *grid() const { return m_grid; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The space under the grid that keeps the last cards clear of the bottom navigation.
    QWidget *bottomSpace() const { return m_bottomSpace; }

    // Draws every card again and lays the grid out for the window's width.
    void redraw();

protected:
    void showEvent(QShowEvent *event) override;
    QCoro::Task<> beforeArrivalSync() override;
    QCoro::Task<> onArrival() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SettingsCard *makeCard(Position position, QWidget *parent);
    // Begins or ends the page's arrival (SettingsPageModel::arriving), and while it lasts watches
    // the user: a press or a key on the page ends it.
    void setArriving(bool arriving);
    // Lays the grid out for the window's width only.
    void layOut();

    ModelHolder<SettingsModel> m_model;
    OtherAreaCard m_otherAreaCard;
    QScrollArea *m_scroll;
    MasonryLayout *m_grid;
    QWidget *m_bottomSpace;
    QList<SettingsCard *> m_cards;
    QPointer<QObject> m_userActions;
    bool m_opened = false;
};

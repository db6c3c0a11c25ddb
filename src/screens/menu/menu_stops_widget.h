#pragma once

#include "screens/menu/menu_line_painter.h"

#include <QList>
#include <QWidget>

// A painted entry of the menu tree that the keyboard goes through part by part (its line, its
// pencil, its fold, each line under it with its pencil, its create button): Tab and Backtab step
// through its stops before they leave it, Enter and Space do what a press on the stop does, a
// scrolling area brings the stop into view, and the accessible name says which stop it is
// ("Editar Bebidas"). An entry with no stop takes no Tab.
class MenuStopsWidget : public QWidget
{
public:
    // Where the keyboard stands, as its ring shows it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    explicit MenuStopsWidget(QWidget *parent) : QWidget(parent) {}

    // The stops as the entry now stands, where each is drawn, what it is called and what a press
    // on it does.
    virtual QList<menuLine::Stop> stops() const = 0;
    virtual QRect stopRect(const menuLine::Stop &stop) const = 0;
    virtual QString stopName(const menuLine::Stop &stop) const = 0;
    virtual void actOn(const menuLine::Stop &stop) = 0;

    // Makes `stop` (within the stops there are) the keyboard's, and redraws: after every change of
    // what the entry shows.
    void showStop(int stop);
    int stopIndex() const { return m_stop; }

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int m_stop = 0;
};

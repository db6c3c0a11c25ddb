#pragma once

#include "screens/menu/menu_line_painter.h"

#include <QList>
#include <QWidget>

class CorvaneTheme;
class QPainter;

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

    // The stops as the entry now stands and what a press on one does.
    virtual QList<menuLine::Stop> stops() const = 0;
    virtual void actOn(const menuLine::Stop &stop) = 0;
    // Where the entry draws its parts: its own line (index -1) or a line under it, their
    // pencils, the create button; and what a line says and the create button's text.
    virtual QRect lineRect(int index) const = 0;
    virtual QRect pencilRect(int index) const = 0;
    virtual QRect createButtonRect() const = 0;
    virtual QString lineName(int index) const = 0;
    virtual QString createName() const = 0;
    // Where a stop is drawn and what it is called ("Editar Bebidas" for a pencil); an entry with
    // a stop of its own (a fold control) adds it.
    virtual QRect stopRect(const menuLine::Stop &stop) const;
    virtual QString stopName(const menuLine::Stop &stop) const;
    // The keyboard's ring around the stop it stands on, while rings show.
    void paintFocusRing(QPainter &painter, const CorvaneTheme &theme) const;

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

#pragma once

// What a person does to the widgets of a test, one way for every area: typing into a field,
// pressing a widget or a key, choosing in a drop-down and clicking a spot inside a painted widget.

#include "kit/controls/corvane_text_field.h"
#include "support/patience.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>

namespace velmora::test {

// Types `text` into the field as a person would, over what it held; characters outside ASCII,
// which the test keyboard cannot press, are put in as an input method would.
inline void typeIntoField(CorvaneTextField *field, const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (QLineEdit *line = field->lineEdit()) {
        line->selectAll();
        line->del();
        if (ascii)
            QTest::keyClicks(line, text);
        else
            line->insert(text);
    } else {
        field->textEdit()->clear();
        if (ascii)
            QTest::keyClicks(field->textEdit(), text);
        else
            field->textEdit()->insertPlainText(text);
    }
}

// Turns the mouse's wheel `notches` times (down for a positive count, up for a negative one) with
// the pointer over the middle of `widget`: each turn goes, as from the platform, to the widget
// drawn under the pointer there and, left unaccepted, on to the widgets that hold it.
inline void rollWheel(QWidget *widget, int notches)
{
    QWidget *window = widget->window();
    const QPoint inWindow = widget->mapTo(window, widget->rect().center());
    QWidget *under = window->childAt(inWindow);
    if (!under)
        under = window;
    const QPointF at = under->mapFrom(window, inWindow);
    for (int turn = 0; turn < std::abs(notches); ++turn) {
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered as the platform's are (sendEvent would take the mark away again).
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
    }
}

// Replaces a field's text as a person does: the field takes the keyboard, and what it held is
// selected and typed over (see typeIntoField).
inline void typeInto(CorvaneTextField *field, const QString &text)
{
    field->input()->setFocus();
    typeIntoField(field, text);
}

// Presses a widget (a button, a row, a header) in its middle as a person does, once it shows.
inline void press(QWidget *widget)
{
    QVERIFY(widget);
    QTRY_VERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Where the keyboard is: the open list of a drop-down, else the focused control, else the active
// window.
inline QWidget *keyboardTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

// Presses a key where the keyboard is, as a person does.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = keyboardTarget();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

// Types `text` where the keyboard is, a key at a time.
inline void type(const QString &text)
{
    QWidget *target = keyboardTarget();
    QVERIFY(target);
    QTest::keyClicks(target, text);
}

// Picks the option whose label is `label`, as a click on it would; false when there is none.
inline bool choose(QComboBox *box, const QString &label)
{
    const int index = box ? box->findText(label) : -1;
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    emit box->activated(index);
    return true;
}

// Moves the pointer onto the middle of `rect` in `widget` and clicks there, as on a line or an
// icon a painted widget draws itself.
inline void clickAt(QWidget *widget, const QRect &rect)
{
    QTest::mouseMove(widget, rect.center());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace velmora::test

#pragma once

#include <QTest>
#include <QWidget>

// Clicks a widget once it shows.
inline void clickOnceShown(QWidget *widget)
{
    QTRY_VERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton);
}

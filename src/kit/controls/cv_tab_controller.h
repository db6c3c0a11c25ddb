#pragma once

#include <QObject>

// The tab state of a page: how many tabs there are and which one is chosen. The page's model
// owns it; the tab bar and the page's tab views follow it.
class CvTabController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvTabController)

public:
    explicit CvTabController(int length, int initialIndex = 0, QObject *parent = nullptr)
        : QObject(parent), m_length(length), m_index(initialIndex)
    {
    }

    int length() const { return m_length; }
    void setLength(int length)
    {
        m_length = length;
        if (m_index >= length)
            m_index = qMax(0, length - 1);
        emit changed();
    }
    int index() const { return m_index; }
    // Moving to a tab notifies even when it is the chosen one already.
    void animateTo(int index)
    {
        if (index < 0 || index >= m_length)
            return;
        m_index = index;
        emit changed();
    }

signals:
    void changed();

private:
    int m_length;
    int m_index;
};

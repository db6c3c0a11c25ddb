#pragma once

#include "kit/util/ordered_json.h"

#include <QFrame>
#include <QList>

class QLabel;
class QVBoxLayout;

// A titled list of JSON rows, each shown as indented, selectable text; the empty-list
// placeholder stands in for an empty list.
class DebugInfoListWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DebugInfoListWidget)

public:
    DebugInfoListWidget(const QString &title, const QList<OrderedJson> &rows, QWidget *parent = nullptr);

    QString shownTitle() const;
    // The row texts shown; empty while the placeholder stands.
    QStringList shownRows() const;
    void setRows(const QList<OrderedJson> &rows);

private:
    QLabel *m_title;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_column;
    QStringList m_rowTexts;
};

#pragma once

#include "kit/flow_layout.h"
#include "kit/theme/keyboard_rules.h"

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The rows of a list that a view draws again and again from its records (a model's lines, an
// answer's rows) without building them again. Each record names its row by a key. On every
// `setRecords` the row of a key still there is kept and brought up to date in place, a new key
// gets a new row, the rows of keys gone are removed, and the rows stand in the records' order.
// A kept row keeps what the user is doing in it: the keyboard focus, a half-typed text, a
// pressed button still running its action.
//
// The rows sit in a box layout of the view (or a flow layout, whose rows wrap: `Layout`), from
// `firstPosition` on, so that what stands before
// and after them (a title, a placeholder, a stretch) stays where it is. They are children of the
// layout's widget. Rows that take the keyboard, or the controls in them that do, follow one
// another with Tab in the records' order, a row made later included, between the controls drawn
// above and below the list (KeyboardRules::chainByLayout of the layout's widget). A removed row is
// hidden at once and deleted once control returns to the event loop, so a row may remove itself
// from one of its own handlers.
//
//     using ClientRows = KeyedRowList<ClientsStruct, SearchClientItemWidget>;
//     ClientRows rows(column, ClientRows::Options{
//         .keyOf = [](const ClientsStruct &client, int) { return client.clientId(); },
//         .make = [this](const ClientsStruct &client, int) { return new SearchClientItemWidget(client); },
//         .update = [](SearchClientItemWidget *row, const ClientsStruct &client, int) {
//             row->setClient(client); }});
//     rows.setRecords(model->results());
//
// Keys are unique within one call; a key given twice names two rows (its first and second
// occurrence), so equal records never share a row.
template <typename Record, typename Row = QWidget> class KeyedRowList final
{
public:
    struct Options {
        std::function<QString(const Record &record, int index)> keyOf;
        std::function<Row *(const Record &record, int index)> make;
        // Brings a kept row up to date; none when a row shows nothing that changes.
        std::function<void(Row *row, const Record &record, int index)> update;
    };

    KeyedRowList(QBoxLayout *layout, Options options, int firstPosition = 0)
        : m_layout(layout), m_options(std::move(options)), m_firstPosition(firstPosition)
    {
    }
    KeyedRowList(FlowLayout *layout, Options options, int firstPosition = 0)
        : m_layout(layout), m_flow(layout), m_options(std::move(options)), m_firstPosition(firstPosition)
    {
    }
    Q_DISABLE_COPY_MOVE(KeyedRowList)

    void setRecords(const QList<Record> &records)
    {
        if (!m_layout)
            return;
        QList<QPointer<Row>> rows;
        QList<QString> keys;
        QHash<QString, QPointer<Row>> byKey;
        QHash<QString, int> occurrences;
        rows.reserve(records.size());
        for (int index = 0; index < int(records.size()); ++index) {
            const Record &record = records.at(index);
            QString key = m_options.keyOf ? m_options.keyOf(record, index) : QString::number(index);
            if (const int seen = occurrences[key]++; seen > 0)
                key += QLatin1Char('\x1f') + QString::number(seen);
            QPointer<Row> row = m_byKey.take(key);
            if (row) {
                if (m_options.update)
                    m_options.update(row, record, index);
            } else {
                row = m_options.make ? m_options.make(record, index) : nullptr;
                if (!row)
                    continue;
            }
            rows.append(row);
            keys.append(key);
            byKey.insert(key, row);
        }
        // What is left belongs to keys that are gone.
        for (const QPointer<Row> &gone : std::as_const(m_byKey)) {
            if (!gone)
                continue;
            m_layout->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
        place(rows);
        // A row made now stands at the end of the window's focus chain: the stops of the view the
        // rows are drawn in follow its layout again, the rows' between what stands above and below.
        KeyboardRules::chainByLayout(m_layout->parentWidget());
        m_rows = rows;
        m_keys = keys;
        m_byKey = byKey;
    }

    // The rows in the records' order.
    QList<Row *> rows() const
    {
        QList<Row *> shown;
        for (const QPointer<Row> &row : m_rows)
            if (row)
                shown.append(row.data());
        return shown;
    }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The row of a key; none when no record has it.
    Row *rowOf(const QString &key) const { return m_byKey.value(key).data(); }
    const QList<QString> &keys() const { return m_keys; }

private:
    // Rows already at their place are not touched, so that a redraw that changes nothing moves
    // nothing.
    void place(const QList<QPointer<Row>> &rows)
    {
        for (int i = 0; i < int(rows.size()); ++i) {
            Row *row = rows.at(i);
            if (!row)
                continue;
            const int position = m_firstPosition + i;
            QLayoutItem *at = m_layout->itemAt(position);
            if (at && at->widget() == row)
                continue;
            m_layout->removeWidget(row);
            if (m_flow)
                m_flow->insertWidget(position, row);
            else
                static_cast<QBoxLayout *>(m_layout.data())->insertWidget(position, row);
        }
    }

    QPointer<QLayout> m_layout;
    // The layout as a flow layout, when it is one.
    FlowLayout *m_flow = nullptr;
    Options m_options;
    int m_firstPosition;
    QList<QPointer<Row>> m_rows;
    QList<QString> m_keys;
    QHash<QString, QPointer<Row>> m_byKey;
};

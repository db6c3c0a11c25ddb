#pragma once

#include <QList>
#include <QStringList>

#include <functional>

// What a drop-down offers: its values and, in the same order, the label shown for each.
struct DropDownChoices {
    QStringList values;
    QStringList labels;
};

// The choices a list of rows makes: each row's value and label, read by `value` and `label`
// (member functions such as `&SectorsStruct::sectorId`, or anything callable with a row), in
// the rows' order.
template <class Row, class Value, class Label>
DropDownChoices choicesOf(const QList<Row> &rows, Value value, Label label)
{
    DropDownChoices choices;
    choices.values.reserve(rows.size());
    choices.labels.reserve(rows.size());
    for (const Row &row : rows) {
        choices.values.append(std::invoke(value, row));
        choices.labels.append(std::invoke(label, row));
    }
    return choices;
}

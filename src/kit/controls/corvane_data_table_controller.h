#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include <functional>
#include <optional>

// One built row of a data table: the cell values, in column order.
struct CvDataRow {
    QVariantList cells;
};

// The signals and the type-free face of a table's data source (Qt signals cannot be templated).
class CorvaneDataTableSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneDataTableSource)

public:
    explicit CorvaneDataTableSource(QObject *parent = nullptr) : QObject(parent) {}

    virtual int rowCount() const = 0;
    virtual std::optional<CvDataRow> getRow(int index) const = 0;
    int selectedRowCount() const { return int(m_selectedRows.size()); }

    std::optional<int> sortColumnIndex() const { return m_sortColumnIndex; }
    bool sortAscending() const { return m_sortAscending; }
    void updateSort(int columnIndex, bool ascending)
    {
        m_sortColumnIndex = columnIndex;
        m_sortAscending = ascending;
        emit changed();
    }

signals:
    void changed();

protected:
    QSet<int> m_selectedRows;
    std::optional<int> m_sortColumnIndex;
    bool m_sortAscending = true;
};

// The data source of a table: the list of records in display order and how a row is built from
// one. The screen's model creates it once; the table hands it the latest list on every build.
template <typename Record> class CorvaneDataTableController final : public CorvaneDataTableSource
{
public:
    using RowBuilder = std::function<std::optional<CvDataRow>(const Record &, int index, bool selected)>;

    explicit CorvaneDataTableController(QObject *parent = nullptr) : CorvaneDataTableSource(parent) {}

    void init(RowBuilder buildRow, const QList<Record> &data)
    {
        m_buildRow = std::move(buildRow);
        m_data = data;
    }
    void updateData(const QList<Record> &data)
    {
        m_data = data;
        emit changed();
    }
    const QList<Record> &data() const { return m_data; }

    int rowCount() const override { return int(m_data.size()); }
    std::optional<CvDataRow> getRow(int index) const override
    {
        if (index < 0 || index >= m_data.size() || !m_buildRow)
            return std::nullopt;
        return m_buildRow(m_data.at(index), index, m_selectedRows.contains(index));
    }

private:
    RowBuilder m_buildRow;
    QList<Record> m_data;
};

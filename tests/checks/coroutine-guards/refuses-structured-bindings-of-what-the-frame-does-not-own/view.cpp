// A structured binding is what it binds: bound by reference to a member or to a reference
// parameter, each name is that object's part; bound by copy, a name of a pointer still points
// where the member did.
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

struct Row
{
    QString text;
    QString caption;
};

struct Side
{
    QLabel *label;
    int place;
};

class RowView final : public QWidget
{
    QCoro::Task<> load();
    QCoro::Task<> loadSide();
    Row m_row;
    Side m_side;
};

QCoro::Task<> RowView::load()
{
    auto &[text, caption] = m_row;
    co_await fetchTitle();
    text = caption;
}

QCoro::Task<> RowView::loadSide()
{
    auto [label, place] = m_side;
    co_await fetchTitle();
    label->clear();
}

QCoro::Task<> fillRow(Row &row)
{
    const auto &[text, caption] = row;
    co_await fetchTitle();
    text.isEmpty();
}

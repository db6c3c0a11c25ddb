// A co_return moves from what it names: the object itself, a member of a type that only looks
// scalar, a member in a lambda that captures `this`, what a reference or pointer parameter
// reaches.
#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

struct Profile
{
    QString name;
    QString labels;
};

struct Row
{
    QString title;
};

class NameModel final : public QObject
{
    QCoro::Task<NameModel> itself();
    QCoro::Task<QList<int>> counts();
    QCoro::Task<std::optional<int>> chosen();
    QCoro::Task<int> first();
    void start();
    QList<int> m_counts;
    std::optional<int> m_chosen;
    QString m_name;
    std::function<QCoro::Task<QString>()> m_load;
};

QCoro::Task<NameModel> NameModel::itself()
{
    co_return *this;
}

QCoro::Task<QList<int>> NameModel::counts()
{
    co_return m_counts;
}

QCoro::Task<std::optional<int>> NameModel::chosen()
{
    co_return m_chosen;
}

QCoro::Task<int> NameModel::first()
{
    co_return m_counts[0];
}

void NameModel::start()
{
    m_load = [this]() -> QCoro::Task<QString> { co_return m_name; };
}

QCoro::Task<QString> nameOf(Profile &profile)
{
    co_return profile.name;
}

QCoro::Task<QString> labelOf(Profile &profile, int index)
{
    co_return profile.labels;
}

QCoro::Task<QString> titleOf(Row *row)
{
    co_return row->title;
}

// Locals, copies and by-value parameters belong to the frame; a pointer made by `new` without a
// parent, and a co_return of a copy, of a local or of a member a move copies (a number, a raw
// pointer), take nothing from the object.
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchName(QString prefix);

class NameModel final : public QObject
{
    QCoro::Task<QString> loadName(QString prefix);
    QCoro::Task<QString> copyOfName() const;
    QCoro::Task<int> count();
    QCoro::Task<QLabel *> label();
    QString m_name;
    int m_count = 0;
    QLabel *m_label = nullptr;
};

QCoro::Task<QString> NameModel::loadName(QString prefix)
{
    const QString name = m_name;
    const int count = m_count;
    auto *label = new QLabel;
    const QString fetched = co_await fetchName(prefix);
    label->setText(name + fetched + QString::number(count));
    co_return prefix + fetched;
}

QCoro::Task<QString> NameModel::copyOfName() const
{
    co_return m_name;
}

QCoro::Task<int> NameModel::count()
{
    co_return m_count;
}

QCoro::Task<QLabel *> NameModel::label()
{
    co_return m_label;
}

// Locals, copies and by-value parameters belong to the frame; a pointer made by `new` without a
// parent, and a co_return of a copy or of a local, take nothing from the object.
class NameModel final : public QObject
{
    QCoro::Task<QString> loadName(QString prefix);
    QCoro::Task<QString> copyOfName() const;
    QString m_name;
    int m_count = 0;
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

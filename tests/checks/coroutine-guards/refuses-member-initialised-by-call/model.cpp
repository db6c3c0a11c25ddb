// Members initialised by a call, with `=` or with braces, are members: given back by co_return
// they are moved from, and used after a wait they take the guard.
#include <QCoroTask>
#include <QObject>

QCoro::Task<QString> fetchTitle();

class TitleModel final : public QObject
{
public:
    QCoro::Task<QString> name();
    QCoro::Task<QString> label();
    QCoro::Task<> reload();

private:
    QString m_name = tr("Nombre");
    QString m_label{tr("Etiqueta")};
};

QCoro::Task<QString> TitleModel::name()
{
    co_return m_name;
}

QCoro::Task<QString> TitleModel::label()
{
    co_return m_label;
}

QCoro::Task<> TitleModel::reload()
{
    const QString text = co_await fetchTitle();
    m_label = text;
}

// A static member function has no `this`: its names are no members, Qt's included (a static
// function of its own named as one of Qt's members); and a static member function a member
// coroutine calls after its wait uses no `this` either.
#include <QCoroTask>
#include <QWidget>

QCoro::Task<QString> fetchTitleOf(QString branch);

class TitleView final : public QWidget
{
    Q_OBJECT

public:
    static QCoro::Task<QString> fetchDefault(QString branch);
    static void update(const QString &title);
    static QString defaultTitle();
    QCoro::Task<QString> fetchOwn();

private:
    QString m_title;
};

QCoro::Task<QString> TitleView::fetchDefault(QString branch)
{
    QString m_title = co_await fetchTitleOf(branch);
    update(m_title);
    co_return m_title.trimmed();
}

QCoro::Task<QString> TitleView::fetchOwn()
{
    const QString title = co_await fetchTitleOf(QString());
    co_return title + defaultTitle();
}

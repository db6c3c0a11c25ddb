// A static member function has no `this`: its names are no members, Qt's included (a static
// function of its own named as one of Qt's members).
#include <QCoroTask>
#include <QWidget>

QCoro::Task<QString> fetchTitleOf(QString branch);

class TitleView final : public QWidget
{
    Q_OBJECT

public:
    static QCoro::Task<QString> fetchDefault(QString branch);
    static void update(const QString &title);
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

// A member used after a wait, with no guard at all, in a class laid out as every view is.
#include "session/cv_session.h"

#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleView)

public:
    explicit TitleView(CvSession &session, QWidget *parent = nullptr);
    static QString defaultTitle();

signals:
    void loaded();

public slots:
    void refresh();

private:
    QCoro::Task<> load();
    CvSession &m_session;
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    const QString text = co_await fetchTitle();
    m_title->setText(text);
}

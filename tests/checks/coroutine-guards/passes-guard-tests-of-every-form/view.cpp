// A guard handed in as a parameter, a block that leaves, a loop left by break, a guard made with
// its type named in an init-capture.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>

#include <functional>

QCoro::Task<QString> fetchTitle();
void record(const QString &);

class TitleView final : public QWidget
{
    Q_OBJECT

public:
    QCoro::Task<> load();
    QCoro::Task<> loadAll();
    void start();

private:
    QLabel *m_title = nullptr;
    std::function<QCoro::Task<>()> m_load;
};

QCoro::Task<> showTitle(QPointer<QLabel> label)
{
    const QString text = co_await fetchTitle();
    if (!label) {
        record("the label went");
        co_return;
    }
    label->setText(text);
}

QCoro::Task<> TitleView::loadAll()
{
    const QPointer<TitleView> self(this);
    for (int round = 0; round < 3; ++round) {
        const QString text = co_await fetchTitle();
        if (!self)
            break;
        m_title->setText(text);
    }
}

void TitleView::start()
{
    m_load = [self = QPointer<TitleView>(this)]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        if (self)
            self->m_title->setText(text);
    };
}

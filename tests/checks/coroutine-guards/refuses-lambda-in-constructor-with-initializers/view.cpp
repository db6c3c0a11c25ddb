// A lambda that captures `this`, connected in a constructor with a member-initializer list (as
// every widget's is): a member used after its wait with no guard is refused, one behind a guard
// is not. The parser names the constructor's class, where the text took the last initializer's
// name for the function's.
#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

QCoro::Task<QString> fetchTitle();

class TitleView final : public QWidget
{
public:
    explicit TitleView(QWidget *parent);

private:
    QPushButton *m_button = nullptr;
    QLabel *m_title = nullptr;
};

TitleView::TitleView(QWidget *parent)
    : QWidget(parent),
      m_button(new QPushButton(this)),
      m_title(new QLabel(this))
{
    connect(m_button, &QPushButton::clicked, this, [this]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        m_title->setText(text);
    });
    connect(m_button, &QPushButton::clicked, this, [this, self = QPointer(this)]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        if (!self)
            co_return;
        m_title->setText(text);
    });
}

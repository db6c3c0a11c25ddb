// A wait inside a block of every kind of statement still runs the rest of its coroutine: inside
// an if, a for, a while, a switch, and a member used in a catch after the wait.
#include <QCoroTask>
#include <QLabel>

#include <exception>

QCoro::Task<QString> fetchTitle();
void parse();

class TitleView final : public QWidget
{
    QCoro::Task<> load(bool fresh, int kind);
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load(bool fresh, int kind)
{
    if (fresh) {
        co_await fetchTitle();
        m_title->clear();
    }
    for (int round = 0; round < 2; ++round) {
        co_await fetchTitle();
        m_title->clear();
    }
    while (fresh) {
        co_await fetchTitle();
        m_title->clear();
    }
    switch (kind) {
    case 1: {
        co_await fetchTitle();
        m_title->clear();
    }
    }
    co_await fetchTitle();
    try {
        parse();
    } catch (const std::exception &error) {
        m_title->setText(error.what());
    }
}

// With the build's compile commands, a file the parser stops in is refused, named at the line it
// stops at: clang 14 captures no structured binding, which the build's compiler does.
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

struct Side
{
    QLabel *label;
    int place;
};

class TitleView final : public QWidget
{
public:
    void start(Side side);
};

void TitleView::start(Side side)
{
    auto [label, place] = side;
    connect(this, &QWidget::show, this, [label, place]() -> QCoro::Task<> {
        co_await fetchTitle();
        label->clear();
    });
}

// An init-capture of a member holds what the member held, and goes with the view.
class TitleView final : public QWidget
{
    void start();
    QLabel *m_title = nullptr;
};

void TitleView::start()
{
    m_load = [t = m_title]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        t->setText(text);
    };
}

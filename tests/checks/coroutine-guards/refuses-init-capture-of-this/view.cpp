// An init-capture of `this` is `this` under another name.
class TitleView final : public QWidget
{
    void start();
    QLabel *m_title = nullptr;
};

void TitleView::start()
{
    m_load = [self = this]() -> QCoro::Task<> {
        const QString text = co_await fetchTitle();
        self->m_title->setText(text);
    };
}

// A static coroutine defined in its class's body has no `this`; one that is not tests its guard.
class TitleView final : public QWidget
{
public:
    static QCoro::Task<QString> fetchDefault(QString branch)
    {
        const QString m_title = co_await fetchTitleOf(branch);
        co_return m_title.trimmed();
    }

    QCoro::Task<> load()
    {
        const QPointer<TitleView> self(this);
        const QString text = co_await fetchTitle();
        if (!self)
            co_return;
        m_title->setText(text);
    }

private:
    QLabel *m_title = nullptr;
};

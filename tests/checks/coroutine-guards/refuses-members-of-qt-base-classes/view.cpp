// Each member of Qt's base classes the check knows, called after a wait by a view whose class
// derives from Qt's through a class of the sources; a member of that class and of a base of
// the sources that is no Qt class.
class Rows
{
protected:
    QList<Row> m_rows;
};

class FrameBase : public QWidget
{
};

class TitleView final : public FrameBase, public Rows
{
    QCoro::Task<> load();
    QLabel *m_title = nullptr;
};

QCoro::Task<> TitleView::load()
{
    co_await tick();
    update();
    co_await tick();
    repaint();
    co_await tick();
    show();
    co_await tick();
    hide();
    co_await tick();
    close();
    co_await tick();
    setVisible();
    co_await tick();
    isVisible();
    co_await tick();
    setEnabled();
    co_await tick();
    isEnabled();
    co_await tick();
    setFocus();
    co_await tick();
    hasFocus();
    co_await tick();
    deleteLater();
    co_await tick();
    parentWidget();
    co_await tick();
    window();
    co_await tick();
    parent();
    co_await tick();
    findChild();
    co_await tick();
    findChildren();
    co_await tick();
    setProperty();
    co_await tick();
    property();
    co_await tick();
    width();
    co_await tick();
    height();
    co_await tick();
    rect();
    co_await tick();
    size();
    co_await tick();
    resize();
    co_await tick();
    layout();
    co_await tick();
    setLayout();
    co_await tick();
    adjustSize();
    co_await tick();
    raise();
    co_await tick();
    lower();
    co_await tick();
    metaObject();
    co_await tick();
    sender();
    co_await tick();
    installEventFilter();
    co_await tick();
    removeEventFilter();
    co_await tick();
    setWindowTitle();
    co_await tick();
    setToolTip();
    co_await tick();
    setCursor();
    co_await tick();
    setMinimumHeight();
    co_await tick();
    setMaximumHeight();
    co_await tick();
    setFixedHeight();
    co_await tick();
    setMinimumWidth();
    co_await tick();
    setMaximumWidth();
    co_await tick();
    setFixedWidth();
    co_await tick();
    setFixedSize();
    co_await tick();
    geometry();
    co_await tick();
    setGeometry();
    co_await tick();
    mapTo();
    co_await tick();
    mapFrom();
    co_await tick();
    mapToGlobal();
    co_await tick();
    mapFromGlobal();
    co_await tick();
    ensurePolished();
    co_await tick();
    setUpdatesEnabled();
    co_await tick();
    updateGeometry();
    co_await tick();
    m_title.clear();
    co_await tick();
    m_rows.clear();
}

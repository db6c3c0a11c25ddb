// Each member of Qt's base classes the check knows, called after a wait by a view whose class
// derives from Qt's through a class of the sources; a member of that class and of a base of
// the sources that is no Qt class.
#include <QCoroTask>
#include <QLabel>
#include <QList>

// load() is one long run of pairs, a wait on tick() and then a single use of the view: first
// functions inherited from QWidget and QObject, then m_title, then m_rows. The names it uses come
// from three places, since the view has a class between itself and QWidget and a second base
// outside Qt. A tick() before each use gives every one a suspension of its own, so none relies on
// the wait of the use above it.
struct Row
{
};

QCoro::Task<> tick();

class Rows
{
protected:
    // Protected, so load() in the derived class can name it without a qualifier.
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
    setVisible(true);
    co_await tick();
    isVisible();
    co_await tick();
    setEnabled(true);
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
    // With no name given, this matches a QLabel of any name, at any depth below the view.
    findChild<QLabel *>();
    co_await tick();
    findChildren<QLabel *>();
    co_await tick();
    setProperty("shown", 1);
    co_await tick();
    property("shown");
    co_await tick();
    width();
    co_await tick();
    height();
    co_await tick();
    rect();
    co_await tick();
    size();
    co_await tick();
    resize(1, 1);
    co_await tick();
    layout();
    co_await tick();
    setLayout(nullptr);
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
    installEventFilter(nullptr);
    co_await tick();
    removeEventFilter(nullptr);
    co_await tick();
    setWindowTitle(QString());
    co_await tick();
    setToolTip(QString());
    co_await tick();
    setCursor(0);
    co_await tick();
    setMinimumHeight(1);
    co_await tick();
    setMaximumHeight(1);
    co_await tick();
    setFixedHeight(1);
    co_await tick();
    setMinimumWidth(1);
    co_await tick();
    setMaximumWidth(1);
    co_await tick();
    setFixedWidth(1);
    co_await tick();
    setFixedSize(1, 1);
    co_await tick();
    geometry();
    co_await tick();
    setGeometry(0);
    co_await tick();
    mapTo(nullptr, 0);
    co_await tick();
    mapFrom(nullptr, 0);
    co_await tick();
    mapToGlobal(0);
    co_await tick();
    mapFromGlobal(0);
    co_await tick();
    ensurePolished();
    co_await tick();
    setUpdatesEnabled(true);
    co_await tick();
    updateGeometry();
    co_await tick();
    m_title->clear();
    co_await tick();
    // Found through Rows, the second base, while the calls above are found through FrameBase.
    m_rows.clear();
}

/*
 * Shows one message bar at a time per window, as a direct child that is found again by its object
 * name and type, so no list of bars is kept. Showing first hides the bar in place, then builds the
 * new one, whose single-shot timer deletes it. While it lives, the bar filters its window's events
 * to keep its place when the window is resized.
 */
#include "cv_snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "spinner_painter.h"

namespace {
const char *const kSnackBarName = "cvSnackBar";

class SnackBarSpinner final : public QWidget
{
public:
    SnackBarSpinner(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
    {
        setFixedSize(20, 20);
        m_turn.setInterval(40);
        QObject::connect(&m_turn, &QTimer::timeout, this, [this] {
            // 30 steps of 12 degrees make a turn, 1.2 s at 40 ms.
            m_angle = (m_angle + 12) % 360;
            update();
        });
        m_turn.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSpinner(painter, QRectF(rect()).adjusted(2, 2, -2, -2), m_color, m_angle);
    }

private:
    QColor m_color;
    QTimer m_turn;
    int m_angle = 0;
};
} // namespace

CvSnackBar::CvSnackBar(QWidget *window, const QString &message, const Options &options)
    : QFrame(window), m_label(new QLabel(message, this))
{
    setObjectName(QLatin1String(kSnackBarName));
    const QColor background = options.background.value_or(QColor(0x32, 0x32, 0x32));
    const QColor text = options.textColor.value_or(QColor(Qt::white));
    // The Window colour set below is painted behind the bar only with this on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
    m_label->setPalette(pal);
    m_label->setWordWrap(true);
    if (options.font)
        m_label->setFont(*options.font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    if (options.showLoading) {
        m_spinner = new SnackBarSpinner(options.progressColor.value_or(QColor(0x67, 0x50, 0xa4)), this);
        layout->addWidget(m_spinner);
        layout->addSpacing(10);
    }
    layout->addWidget(m_label);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QObject::deleteLater);
    m_timer.start(options.durationMs);
    window->installEventFilter(this);
    place();
}

CvSnackBar *CvSnackBar::show(QWidget *anchor, const QString &message, const Options &options)
{
    if (!anchor)
        return nullptr;
    hideCurrent(anchor);
    auto *bar = new CvSnackBar(anchor->window(), message, options);
    // Qualified because the static show() of this class hides QWidget's.
    bar->QFrame::show();
    bar->raise();
    return bar;
}

CvSnackBar *CvSnackBar::current(QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    const auto bars = anchor->window()->findChildren<CvSnackBar *>(QLatin1String(kSnackBarName),
                                                                   Qt::FindDirectChildrenOnly);
    for (CvSnackBar *bar : bars) {
        // A replaced bar waits hidden for its deferred deletion and must not count as current.
        // isHidden() rather than isVisible() still finds a bar whose window is not on screen yet.
        if (!bar->isHidden())
            return bar;
    }
    return nullptr;
}

void CvSnackBar::hideCurrent(QWidget *anchor)
{
    while (CvSnackBar *bar = current(anchor)) {
        // Hiding is what ends the loop: deleteLater() alone would leave the bar to be found again
        // at once. A null anchor gives no bar, so nothing happens.
        bar->hide();
        bar->deleteLater();
    }
}

QString CvSnackBar::message() const
{
    return m_label->text();
}

void CvSnackBar::place()
{
    const QWidget *window = parentWidget();
    // At least 16 px stay free on each side: a window 400 wide gives a bar of 368, one 1000 wide
    // gives 600 at x = 200.
    const int width = qMin(window->width() - 32, 600);
    // The wrapped label makes the height depend on the width; heightForWidth() is -1 when the
    // layout has no such rule, and the size hint serves then.
    resize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    move((window->width() - width) / 2, window->height() - height() - 16);
}

bool CvSnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

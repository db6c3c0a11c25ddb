#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPointer>
#include <QTimer>

#include <optional>

class QLabel;

// A short message at the bottom of a window that goes away by itself. A window shows one at a
// time: a new one replaces the current one.
class CvSnackBar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvSnackBar)

public:
    struct Options {
        int durationMs = 4000;
        std::optional<QColor> background;
        std::optional<QColor> textColor;
        std::optional<QFont> font;
        // A turning progress circle before the message, for work still under way.
        bool showLoading = false;
        std::optional<QColor> progressColor;
    };

    // Shows `message` over the window of `anchor`; the snack bar is a child of that window.
    static CvSnackBar *show(QWidget *anchor, const QString &message, const Options &options);
    // Hides the snack bar of the window of `anchor`, if one is showing.
    static void hideCurrent(QWidget *anchor);
    // The snack bar showing in the window of `anchor`, or none.
    static CvSnackBar *current(QWidget *anchor);

    QString message() const;
    bool showsLoading() const { return m_spinner != nullptr; }
    int durationMs() const { return m_timer.interval(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CvSnackBar(QWidget *window, const QString &message, const Options &options);
    void place();

    QLabel *m_label;
    QWidget *m_spinner = nullptr;
    QTimer m_timer;
};

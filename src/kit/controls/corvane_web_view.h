#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// A web page embedded in the application, as wide as the window and `height` high. The embedded
// view keeps its page while the address and the height stay the same; a change of either makes
// it anew.
class CorvaneWebView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneWebView)

public:
    CorvaneWebView(QString content, qreal height, QWidget *parent = nullptr);

    // Takes new options, keeping the embedded page when its identity is unchanged.
    void update(const QString &content, qreal height);

    QString webviewKey() const;
    // The embedded browser view.
    QWidget *webView() const;

private:
    void create();

    QString m_content;
    qreal m_height;
    QString m_key;
    QPointer<QWidget> m_view;
};

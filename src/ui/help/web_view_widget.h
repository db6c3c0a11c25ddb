#pragma once

#include "ui/help/shell_dialog_card.h"

// One web page inside the application, in a card that fills the window: "Previsualización",
// a button that opens the same address in the browser, and the page itself.
class WebViewWidget final : public ShellDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebViewWidget)

public:
    explicit WebViewWidget(const QString &url, QWidget *parent = nullptr);

    // The address the dialog was given (the browser button opens it, wherever the page went).
    QString url() const { return m_url; }

private:
    QString m_url;
};

#pragma once

#include "ui/help/shell_dialog_card.h"

class CvSession;
class QLabel;

// The product and its vendor: both logos (each opens its website), the description, the
// version and the version history.
class AboutUsWidget final : public ShellDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutUsWidget)

public:
    explicit AboutUsWidget(CvSession &session, QWidget *parent = nullptr);

    // The application's own version, whatever the backend reports.
    static QString version();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CvSession &m_session;
    QLabel *m_productLogo;
    QLabel *m_vendorLogo;
};

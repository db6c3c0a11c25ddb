#pragma once

#include "ui/help/shell_dialog_card.h"

#include <QCoroTask>

class CvSession;
class QLabel;
class QrCodeLabel;

// The staff's sandbox for features in the making; today a mock of the invoice ticket. Only
// staff may keep it open: anyone else is told so and the sandbox closes.
class TestingWidget final : public ShellDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestingWidget)

public:
    explicit TestingWidget(CvSession &session, QWidget *parent = nullptr);

    QString taxIdLine() const;
    QrCodeLabel *qrCode() const { return m_qr; }
    void refresh();

    // The staff check; for anyone else shows the notice, then closes the sandbox.
    QCoro::Task<> checkStaff();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CvSession &m_session;
    QLabel *m_taxId;
    QrCodeLabel *m_qr;
    bool m_checked = false;
};

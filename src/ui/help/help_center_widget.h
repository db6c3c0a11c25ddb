#pragma once

#include "ui/help/shell_dialog_card.h"

class CvSession;

// Feedback forms, the user manual and the support chat.
class HelpCenterWidget final : public ShellDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpCenterWidget)

public:
    explicit HelpCenterWidget(CvSession &session, QWidget *parent = nullptr);

    // A feedback form's address with the signed-in user's id and the selected user role's id,
    // read now and appended as they are.
    static QString formAddress(const CvSession &session, const QString &formUrl);

private:
    CvSession &m_session;
};

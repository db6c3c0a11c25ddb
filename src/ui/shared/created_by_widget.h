#pragma once

#include <QCoroTask>
#include <QWidget>

class CvSession;
class CorvaneIconButton;
class QLabel;

// Who is behind a user role: an optional caption ("Creado por: "), then the name and surname
// of the cached user that holds the role, each "N/A" when unknown; optionally a button that
// opens that user's information. Recomputed whenever the application state notifies.
class CreatedByWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreatedByWidget)

public:
    CreatedByWidget(CvSession &session, const QString &userRoleId, const QString &label, bool showUserButton,
                    QWidget *parent = nullptr);

    QString shownText() const;
    // The user id of the role, as the user button uses it ("" when the role is not cached).
    QString userId() const { return m_userId; }
    bool hasUserButton() const { return m_button != nullptr; }
    void refresh();

private:
    QCoro::Task<> openUserInfo();

    CvSession &m_session;
    QString m_userRoleId;
    QString m_label;
    QString m_userId;
    QLabel *m_text;
    CorvaneIconButton *m_button = nullptr;
};

#pragma once

#include "ui/shared/settings_page_model.h"

#include <QCoroTask>
#include <QString>

class CvSession;

// The danger zone's four bulk deletions, numbered as the backend's deletion function takes them.
enum class DangerZoneAction {
    deleteSales = 1,  // the current branch's sales
    deleteMenu = 2,   // its menu, with its sales
    deleteBranch = 3, // the branch itself, with its menu and sales
    resetCompany = 4, // the whole company back to a fresh start
};

// What the confirmation of one deletion says, and the phrase the user must type.
struct DangerZoneTexts {
    QString title;
    QString message;
    QString phrase;
};

// The settings page's model: its arrival (SettingsPageModel), the grid's column count for a
// window, and the danger zone's deletions, which ask for their phrase, send the deletion, and
// bring the local state back in line.
class SettingsModel final : public SettingsPageModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsModel)

public:
    explicit SettingsModel(CvSession &session, QObject *parent = nullptr);
    ~SettingsModel() override;

    // The most columns: one below 479 pixels of window width, two from there on (the grid stands
    // in one where two cards do not fit side by side).
    static int columnCount(int windowWidth);
    // Below 767 pixels the floating bottom navigation shows, and the grid needs 100 pixels of
    // space after it so that the last cards can scroll clear of it.
    static bool needsBottomSpace(int windowWidth);

    static DangerZoneTexts dangerZoneTexts(DangerZoneAction action);

    // A danger-zone button: the secure confirmation, then the deletion in the current branch
    // (the current company for a reset), then what must follow it here. A refusal shows the
    // backend's reason and changes nothing; a confirmation not given sends nothing.
    QCoro::Task<> runDangerZoneAction(DangerZoneAction action);

signals:
    // The page draws itself again.
    void changed();

private:
    CvSession &m_session;
};

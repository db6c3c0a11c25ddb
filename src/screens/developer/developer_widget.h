#pragma once

#include "ui/navigation/page_frame.h"

#include <QCoroTask>
#include <QMap>

class CvSession;
class DebugInfoListWidget;
class DebugInfoWidget;
class QLabel;
class QTabWidget;

// The staff's diagnostics page: sign-in state (credentials masked), environment, window,
// selected role, company and branch, the cache stamps and cached lists, and buttons that run
// the cache synchronisation, the integrity check and the role loading on demand. Anyone who is
// not staff is told so and taken back.
class DeveloperWidget final : public PageFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeveloperWidget)

public:
    explicit DeveloperWidget(CvSession &session, QWidget *parent = nullptr);

    // The key/value tiles by label; labels that repeat ("User ID") are told apart by card.
    QList<DebugInfoWidget *> tiles() const { return m_tiles; }
    DebugInfoWidget *tile(const QString &card, const QString &label) const;
    QString plainValue(const QString &label) const;
    QList<DebugInfoListWidget *> lists() const { return m_lists; }
    QTabWidget *tabs() const { return m_tabs; }

    void refresh();

    // The buttons' actions of the page's own (the other two run the synchronisation and the
    // integrity check as they are).
    QCoro::Task<> clearAndSyncCache();
    QCoro::Task<> resetUserPreferences();
    // The role loading of a sign-in, with the session's token and user.
    QCoro::Task<> loadUserRoles();

    // The staff gate: for anyone else shows the notice, then leaves the page.
    QCoro::Task<> checkStaff();

protected:
    // The arrival runs the staff gate.
    QCoro::Task<> onArrival() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *card(const QString &title, int maxWidth);
    DebugInfoWidget *addTile(QWidget *card, const QString &label, bool masked = false);
    QLabel *addPlain(QWidget *card, const QString &label, const QString &fixed = {});
    void setPlain(const QString &label, const QString &value);
    QWidget *buildTabs();

    QList<DebugInfoWidget *> m_tiles;
    QMap<QString, QLabel *> m_plain;
    QList<DebugInfoListWidget *> m_lists;
    QList<QWidget *> m_cards;
    QTabWidget *m_tabs = nullptr;
};

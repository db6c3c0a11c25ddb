#pragma once

#include <QFrame>
#include <QList>

class CvSession;
class NavEntryButton;
class QLabel;

// The side navigation of wide windows: the product logo, the main pages' entries under "Menu" (they
// scroll when the window is short) and, at the foot, the current company and branch.
class SideNavWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SideNavWidget)

public:
    explicit SideNavWidget(CvSession &session, QWidget *parent = nullptr);

    const QList<NavEntryButton *> &entries() const { return m_entries; }
    QString companyName() const;
    QString branchLine() const;
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CvSession &m_session;
    QList<NavEntryButton *> m_entries;
    bool m_shown = false;
    QLabel *m_caption;
    QLabel *m_logo;
    QLabel *m_companyName;
    QLabel *m_branchLine;
    QList<QFrame *> m_dividers;
};

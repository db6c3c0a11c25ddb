#pragma once

#include <QFrame>
#include <QList>

class CvSession;
class NavEntryButton;

// The navigation bar of narrow windows: the main pages' entries spread over its width. It hides on
// wide windows and while the on-screen keyboard is up.
class BottomNavWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BottomNavWidget)

public:
    explicit BottomNavWidget(CvSession &session, QWidget *parent = nullptr);

    const QList<NavEntryButton *> &entries() const { return m_entries; }
    bool isKeyboardVisible() const { return m_keyboardVisible; }
    void setKeyboardVisible(bool visible);
    // Whether the bar should show at the window's present width and keyboard state.
    bool wanted() const;
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    CvSession &m_session;
    QList<NavEntryButton *> m_entries;
    bool m_shown = false;
    bool m_keyboardVisible = false;
};

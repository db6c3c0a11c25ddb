#pragma once

#include "kit/util/busy_action.h"
#include "ui/shared/card_shadows.h"

#include <QCoroTask>
#include <QFrame>

class CvSession;
class QLabel;
class QVBoxLayout;
class SettingsPageModel;

// What every card of the settings grid works with: the session and the page's arrival.
struct SettingsCardContext {
    CvSession &session;
    SettingsPageModel &model;
};

// One card of the settings grid. It is built once, drawn from the application state as it is
// built, and drawn again through refresh(), which the page calls whenever the state notifies its
// views and whenever it shows again, and which runs too as soon as a dialog the card opened has
// closed (openDialog): the card then shows what the dialog saved, also where the dialog told no
// view (a setting kept on this device). Its parts stand 12 apart in column(). The common frame is a
// rounded card in the page's background colour with a thin border and a shadow, at most 600 wide;
// a card that draws a frame of its own (the danger zone) says so. The shadow is drawn by the grid
// the card stands in (shadowLook()), under every raised card at once.
class SettingsCard : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsCard)

public:
    enum class Frame { common, own };

    explicit SettingsCard(const QString &objectName, Frame frame = Frame::common, QWidget *parent = nullptr);
    ~SettingsCard() override;

    virtual void refresh() {}
    // Asks the backend for the lists the card shows, for the cards that show any; the page asks
    // once, when it has built its cards (they draw the application state as they are built).
    virtual void readLists() {}

    // Whether the card stands raised in the common frame, with a shadow under it.
    bool isRaised() const { return m_raised; }
    static CardShadows::Look shadowLook();

    // Every dialog a card opens, from its buttons or its rows, opens through this: `open` runs
    // (and is awaited, so its button stays busy), and once the dialog has closed, saved or not,
    // the card `from` stands in is drawn again. Nothing is drawn when the card went meanwhile.
    static QCoro::Task<> openDialog(QWidget *from, CvAsyncAction open);

protected:
    // A button's action that opens a dialog of this card through openDialog.
    CvAsyncAction opensDialog(CvAsyncAction open);

    QVBoxLayout *column() const { return m_column; }
    // A title in the cards' title style, centred unless told otherwise, added to the column.
    QLabel *addTitle(const QString &text, Qt::Alignment alignment = Qt::AlignHCenter);
    // A wrapped text in the body style, added to the column; its tabs advance a short way, so a
    // "•\t" bullet stays close to its line.
    QLabel *addText(const QString &text, Qt::Alignment alignment = Qt::AlignLeft);

private:
    QVBoxLayout *m_column;
    bool m_raised;
};

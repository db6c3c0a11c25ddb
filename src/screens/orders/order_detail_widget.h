#pragma once

#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/order_detail_model.h"

#include <QCoroTask>
#include <QFrame>

class CorvaneIconButton;
class CvSession;
class EditProductVariantWidget;
class EmptyListWidget;
class OrderListWidget;
class QLabel;
class QVBoxLayout;

// The order detail sheet: the order's header (number, client, creator, sector, table, cutlery,
// creation time, comment), the order tabs below it and, while the order is open, the new
// sub-order panel beside it (wide windows) or behind a "+" button (narrow ones). What shows
// follows the order's state. Closing it (a close button, Escape or a press outside) tells the
// opener first, then asks about unsent products.
class OrderDetailWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderDetailWidget)

public:
    OrderDetailWidget(CvSession &session, QString orderId, CvAsyncAction onChanged,
                      QWidget *parent = nullptr);
    ~OrderDetailWidget() override;

    // Opens the sheet over `parent`'s window and completes when it has closed. A close button,
    // Escape and a press outside all close it the same way (see close()).
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, QString orderId,
                                     CvAsyncAction onChanged);

    OrderDetailModel *model() const { return m_model.get(); }
    // Reloads the order; the shown content stays until the new answer replaces it.
    void refresh();
    // The close buttons' sequence; emits finished() when the sheet may close.
    QCoro::Task<> close();

    // What is drawn, for the tests.
    OrderDetailModel::Visibility shownElements() const;
    QStringList headerTexts() const;
    bool showsSpinner() const;
    OrderListWidget *orderList() const { return m_orderList; }
    EditProductVariantWidget *sidePanel() const { return m_sidePanel; }
    CorvaneIconButton *button(const QString &objectName) const;

signals:
    void finished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void redrawHeader();
    int windowWidth() const;

    CvSession &m_session;
    ModelHolder<OrderDetailModel> m_model;
    CvAsyncAction m_onChanged;
    QLabel *m_title;
    CorvaneIconButton *m_help;
    CorvaneIconButton *m_titleClose;
    CorvaneIconButton *m_cornerClose;
    QWidget *m_spinner;
    EmptyListWidget *m_missing;
    QWidget *m_body;
    QFrame *m_header;
    QVBoxLayout *m_headerColumn;
    QVBoxLayout *m_leftColumn;
    QWidget *m_leftPane = nullptr;
    QVBoxLayout *m_leftPaneColumn = nullptr;
    QWidget *m_filler = nullptr;
    OrderListWidget *m_orderList = nullptr;
    QWidget *m_divider;
    EditProductVariantWidget *m_sidePanel;
    CorvaneIconButton *m_plus;
    QWidget *m_watchedWindow = nullptr;
    bool m_closing = false;
};

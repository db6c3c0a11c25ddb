#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>

class CorvaneIconButton;
class CvProgressIndicator;
class CvSession;
class EmptyListWidget;
class PagedListModel;
class QScrollArea;
class QVBoxLayout;

// The view of a paged list: the rows one under the other in a scroll area, a 50 by 50 spinner
// in place of the list until its first page arrives (and under the rows while a further page
// loads), the empty-list placeholder when a list came back without rows, and a refresh button
// that starts the list again from its first page. Scrolling near the end asks for the next
// page, as does a list too short to fill the view. A page that fails shows the common error
// dialog for its answer; the list stays as it was. On a main page the list keeps free under its
// last row what floats over the page's foot (the add button at every width, the bottom
// navigation's 87 below 767), so that the last row can be scrolled clear of it; elsewhere 87
// below 767, and none in a dialog.
class PagedListView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PagedListView)

public:
    // The widget of one row, given its record (the type the model's decode step makes) and its
    // index; the list owns it.
    template <typename Record> using RowBuilder = std::function<QWidget *(const Record &record, int index)>;

    struct Options {
        // The placeholder's title ("No hay elementos" when empty) and text (none when empty).
        QString emptyTitle;
        QString emptyText;
        int spacing = 12;
    };

    // The list of `model`, whose records are `Record`s. The model is not owned (the screen's
    // model keeps it, so that the rows outlive a redraw); a model that has not started yet is
    // asked for its first page when the view is first shown. The session must outlive the view.
    //     PagedListView::of<OrdersStruct>(session, model, [](const OrdersStruct &order, int) {
    //         return new OrderWidget(order); }, {.emptyTitle = "No hay ordenes"}, parent);
    template <typename Record>
    static PagedListView *of(CvSession &session, PagedListModel *model, RowBuilder<Record> buildRow,
                             Options options, QWidget *parent = nullptr);
    ~PagedListView() override;

    // Starts the list again from its first page, as the refresh button does; completes when
    // that page is in (or was overtaken by a newer refresh).
    QCoro::Task<> refresh();

    bool showsFirstPageSpinner() const;
    bool showsPlaceholder() const;
    int shownRowCount() const { return int(m_rows.size()); }
    QWidget *rowAt(int index) const { return m_rows.value(index); }
    // The widget the rows stand in. A row builder that makes its row under it (and the row's
    // parts under the row) spares the list from carrying each finished row through a new
    // parent's style, font and palette, which costs more than building the row.
    QWidget *rowsHolder() const;
    CorvaneIconButton *refreshButton() const { return m_refreshButton; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The free room under the last row (see above).
    int bottomRoom() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using AnyRowBuilder = std::function<QWidget *(const std::any &record, int index)>;
    PagedListView(CvSession &session, PagedListModel *model, AnyRowBuilder buildRow, Options options,
                  QWidget *parent);
    static void warnOfAnotherRecord();
    void sync();
    void loadMoreWhenNearTheEnd();
    void placeBottomRoom();

    CvSession &m_session;
    QPointer<PagedListModel> m_model;
    AnyRowBuilder m_buildRow;
    Options m_options;
    CorvaneIconButton *m_refreshButton;
    CvProgressIndicator *m_firstPageSpinner;
    EmptyListWidget *m_placeholder;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rowsLayout;
    CvProgressIndicator *m_nextPageSpinner;
    QWidget *m_bottomRoom;
    QList<QWidget *> m_rows;
};

template <typename Record>
PagedListView *PagedListView::of(CvSession &session, PagedListModel *model, RowBuilder<Record> buildRow,
                                 Options options, QWidget *parent)
{
    AnyRowBuilder build = [buildRow = std::move(buildRow)](const std::any &record, int index) -> QWidget * {
        const Record *typed = std::any_cast<Record>(&record);
        if (!typed) {
            warnOfAnotherRecord();
            return nullptr;
        }
        return buildRow ? buildRow(*typed, index) : nullptr;
    };
    return new PagedListView(session, model, std::move(build), std::move(options), parent);
}

// The paged list's view on a test session, its pages served by a loopback server: the spinner,
// the placeholder, paging on scroll, the refresh button and a failed page.
#include "backend/api_requests/api_calls/api_request.h"
#include "kit/corvane_icon_button.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/test_session.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using velmora::test::LoopbackServer;
using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;
using velmora::test::TestSession;

namespace {

constexpr int kRowHeight = 60;

// A row of the served table: its name.
struct NamedRow {
    QString name;
    static std::optional<NamedRow> fromMap(const QJsonObject &map)
    {
        if (!map.value(QStringLiteral("name")).isString())
            return std::nullopt;
        return NamedRow{map.value(QStringLiteral("name")).toString()};
    }
};

// A table of `total` rows named by `prefix`, paged by the `Range` header.
struct RowsBackend {
    RowsBackend()
    {
        server.setHandler([this](const RecordedRequest &request) {
            ScriptedReply reply;
            reply.delayMs = delayMs;
            if (failing) {
                reply.status = 400;
                reply.body = R"({"code":"P0001","message":"No tienes acceso a esta sucursal"})";
                return reply;
            }
            const QRegularExpressionMatch range = QRegularExpression(QStringLiteral("^(\\d+)-(\\d+)$"))
                                                      .match(QString::fromUtf8(request.header("Range")));
            QByteArray body = "[";
            for (int index = range.captured(1).toInt(); index <= range.captured(2).toInt() && index < total;
                 ++index) {
                if (body.size() > 1)
                    body += ",";
                body += R"({"name":")" + prefix.toUtf8() + QByteArray::number(index) + R"("})";
            }
            reply.body = body + "]";
            return reply;
        });
        session->setBackend(server.baseUrl(), QStringLiteral("anon-key"));
        model = std::make_unique<PagedListModel>(
            [this](ApiPagingParams, PagedListModel::PageRange range) -> QCoro::Task<ApiCallResponse> {
                ApiRequest request =
                    restRequest(QStringLiteral("getRows"), ApiCallType::GET, QStringLiteral("/ROWS"));
                request.range(QString::number(range.first), QString::number(range.last));
                co_return co_await request.send(session->api());
            },
            PagedListModel::recordsOf<NamedRow>());
    }

    // The view in a shown window, each row a label of its name.
    PagedListView *show(int width = 420)
    {
        window.resize(width, 640);
        auto *layout = new QVBoxLayout(&window);
        PagedListView::Options options;
        options.emptyTitle = QStringLiteral("No hay ordenes");
        options.emptyText = QStringLiteral("No hay resultados con los filtros aplicados.");
        view = PagedListView::of<NamedRow>(
            *session, model.get(),
            [](const NamedRow &row, int) {
                auto *label = new QLabel(row.name);
                label->setFixedHeight(kRowHeight);
                return label;
            },
            options, &window);
        layout->addWidget(view);
        window.show();
        return view;
    }

    QStringList ranges() const
    {
        QStringList list;
        for (const RecordedRequest &request : server.requests())
            list << QString::fromUtf8(request.header("Range"));
        return list;
    }

    QStringList shownNames() const
    {
        QStringList names;
        for (int index = 0; index < view->shownRowCount(); ++index)
            names << qobject_cast<QLabel *>(view->rowAt(index))->text();
        return names;
    }

    LoopbackServer server;
    TestSession session;
    std::unique_ptr<PagedListModel> model;
    QWidget window;
    PagedListView *view = nullptr;
    int total = 0;
    int delayMs = 0;
    QString prefix = QStringLiteral("fila ");
    bool failing = false;
};

} // namespace

class TestPagedListView final : public QObject
{
    Q_OBJECT

private slots:
    // Until the first page arrives a 50 by 50 spinner stands in for the list; then the rows,
    // or the placeholder for a list without rows. A list too short to fill the view asks for
    // the next page itself, and an empty page ends it.
    void firstPage_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("ranges");
        QTest::newRow("no rows") << 0 << 0 << QStringList{"0-14"};
        QTest::newRow("a short list") << 4 << 4 << QStringList{"0-14", "4-18"};
        QTest::newRow("more than fits") << 40 << 15 << QStringList{"0-14"};
    }
    void firstPage()
    {
        QFETCH(int, total);
        QFETCH(int, shown);
        QFETCH(QStringList, ranges);
        RowsBackend backend;
        backend.total = total;
        backend.delayMs = 100;
        PagedListView *view = backend.show();

        QTRY_VERIFY(backend.model->isLoading());
        QVERIFY(view->showsFirstPageSpinner());
        QCOMPARE(view->findChild<QWidget *>(QStringLiteral("firstPageSpinner"))->size(), QSize(50, 50));
        QVERIFY(!view->showsPlaceholder());

        QTRY_VERIFY(backend.model->hasAnswer() && !backend.model->isLoading() &&
                    backend.server.requests().size() == ranges.size());
        QTRY_COMPARE(view->shownRowCount(), shown);
        QVERIFY(!view->showsFirstPageSpinner());
        QCOMPARE(view->showsPlaceholder(), shown == 0);
        if (shown == 0) {
            auto *placeholder = view->findChild<EmptyListWidget *>();
            QCOMPARE(placeholder->shownTitle(), QStringLiteral("No hay ordenes"));
            QCOMPARE(placeholder->shownDescription(),
                     QStringLiteral("No hay resultados con los filtros aplicados."));
        }
        QCOMPARE(backend.ranges(), ranges);
    }

    // Below 767 the bottom navigation floats over the page: scrolled to the end, the last row
    // stands 87 above the list's bottom edge, clear of it; from 767 the rows go down to it.
    void lastRowClearsTheBottomNavigation_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("room");
        QTest::newRow("phone, 420") << 420 << 87;
        QTest::newRow("tablet, 766") << 766 << 87;
        QTest::newRow("tablet landscape, 767") << 767 << 0;
    }
    void lastRowClearsTheBottomNavigation()
    {
        QFETCH(int, width);
        QFETCH(int, room);
        RowsBackend backend;
        backend.total = 12;
        PagedListView *view = backend.show(width);
        QTRY_COMPARE(view->shownRowCount(), 12);
        QTRY_VERIFY(!backend.model->isLoading());
        QCOMPARE(view->bottomRoom(), room);
        QScrollArea *scroll = view->scrollArea();
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QWidget *last = view->rowAt(11);
        const int lastBottom = last->mapTo(scroll->viewport(), QPoint(0, last->height())).y();
        QVERIFY2(scroll->viewport()->height() - lastBottom >= room,
                 qPrintable(QStringLiteral("%1 free").arg(scroll->viewport()->height() - lastBottom)));
        QVERIFY(scroll->viewport()->height() - lastBottom < room + 20);
    }

    // Scrolling to the end of the rows asks for the next page and adds its rows after them.
    void scrollingAsksForTheNextPage()
    {
        RowsBackend backend;
        backend.total = 40;
        PagedListView *view = backend.show();
        QTRY_COMPARE(view->shownRowCount(), 15);
        QCOMPARE(backend.ranges(), QStringList{"0-14"});

        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(view->shownRowCount(), 30);
        QCOMPARE(backend.ranges(), (QStringList{"0-14", "15-29"}));
        QCOMPARE(backend.shownNames().at(15), QStringLiteral("fila 15"));
    }

    // The refresh button starts again from the first page, showing the spinner until the new
    // rows replace the old ones.
    void refreshButtonStartsAgain()
    {
        RowsBackend backend;
        backend.total = 40;
        PagedListView *view = backend.show();
        QTRY_COMPARE(view->shownRowCount(), 15);

        backend.prefix = QStringLiteral("nueva ");
        backend.delayMs = 100;
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QVERIFY(view->refreshButton()->isLoading());
        QVERIFY(view->showsFirstPageSpinner());
        QCOMPARE(view->shownRowCount(), 0);
        QTRY_VERIFY(!view->refreshButton()->isLoading());
        QCOMPARE(view->shownRowCount(), 15);
        QCOMPARE(backend.shownNames().first(), QStringLiteral("nueva 0"));
        QCOMPARE(backend.ranges(), (QStringList{"0-14", "0-14"}));
    }

    // A failed page shows the common error for its answer once and leaves the placeholder.
    void failedPageShowsTheCommonError()
    {
        RowsBackend backend;
        backend.failing = true;
        PagedListView *view = backend.show();
        QTRY_COMPARE(backend.session.prompts.errors.size(), 1);
        QVERIFY(view->showsPlaceholder());
        QCOMPARE(backend.server.requests().size(), 1);
        QCOMPARE(backend.session.prompts.errors.first().title, QStringLiteral("Ha ocurrido un error"));
        QCOMPARE(backend.session.prompts.errors.first().text,
                 QStringLiteral("No tienes acceso a esta sucursal"));
    }
};

VELMORA_TEST(TestPagedListView)
#include "tst_paged_list_view.moc"

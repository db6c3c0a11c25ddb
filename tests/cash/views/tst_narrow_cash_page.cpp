// The cash registers page in a window 420 wide, as on a phone: its tabs, its column titles and
// the cells of its rows (a sector's long name, a six-figure total) show whole, shortened or
// broken into lines, and nothing is cut at an edge.
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/signed_in_session.h"
#include "support/test_main.h"

#include "kit/controls/corvane_button_tab_bar.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_widget.h"
#include "ui/shared/paged_list_view.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using velmora::test::LoopbackServer;
using velmora::test::PathAnswers;
using velmora::test::RecordedRequest;

namespace {

int distance(const QColor &one, const QColor &other)
{
    return qAbs(one.red() - other.red()) + qAbs(one.green() - other.green()) +
           qAbs(one.blue() - other.blue());
}

// The labels of `row` whose text runs over the side of their cell where it would overflow (the
// end of a start-aligned one, the start of an end-aligned one, either side of a centred one).
QStringList cutLabels(CashListRow *row)
{
    QStringList cut;
    const QImage picture = row->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const QColor background = picture.pixelColor(qRound(row->width() / 2 * ratio), qRound(2 * ratio));
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect box(label->mapTo(row, QPoint(0, 0)) * ratio, label->size() * ratio);
        QList<int> edges;
        if (!(label->alignment() & Qt::AlignLeft) || label->alignment() & Qt::AlignHCenter)
            edges << box.left();
        if (!(label->alignment() & Qt::AlignRight))
            edges << box.right();
        bool inked = false;
        for (const int x : edges)
            for (int y = box.top(); y <= box.bottom() && !inked; ++y)
                inked = distance(picture.pixelColor(x, y), background) > 120;
        if (inked)
            cut << label->text();
    }
    return cut;
}

} // namespace

class TestNarrowCashPage final : public QObject
{
    Q_OBJECT

private slots:
    void nothingIsCutAt420()
    {
        ShellFixture fixture;
        LoopbackServer server;
        PathAnswers answers;
        // One sale on the first page of the sales, none after it.
        answers.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<velmora::test::ScriptedReply> {
            if (path != QStringLiteral("/ORDERS") || !request.header("Range").startsWith("0-"))
                return std::nullopt;
            velmora::test::ScriptedReply reply;
            reply.body =
                R"([{"order_id":"o1","order_number":1234,"sector_id":"s1","total":124000.5,"cutlery":2,)"
                R"("sub_order_count":1,"created_at":"2024-05-01T13:45:10+00:00",)"
                R"("paid_at":"2024-05-01T14:10:00+00:00","order_is_canceled":false}])";
            return reply;
        };
        server.setHandler([&answers](const RecordedRequest &request) { return answers.answer(request); });
        velmora::test::signInOn(fixture.session, server, QStringLiteral("token-1"));
        SectorsStruct sector;
        sector.setSectorId(QStringLiteral("s1"));
        sector.setSectorName(QStringLiteral("Terraza cubierta del fondo"));
        CacheManagerStruct cache;
        cache.setSectors(QList<SectorsStruct>{sector});
        fixture.state.setCacheManager(cache);

        QWidget window;
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *page = new CashRegistersWidget(*fixture.session, &window);
        column->addWidget(page);
        window.resize(420, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::kPatience));
        PagedListView *sales = page->list(CashRegistersModel::sales);
        QTRY_COMPARE(sales->shownRowCount(), 1);
        QCoreApplication::processEvents();

        // Each tab shows its label whole, or shortened with "…" and whole in its tooltip.
        CorvaneButtonTabBar *tabs = page->tabBar();
        const QStringList labels{QStringLiteral("Ventas"), QStringLiteral("Movimientos"),
                                 QStringLiteral("Arqueos")};
        for (int i = 0; i < 3; ++i) {
            QPushButton *tab = tabs->tabButton(i);
            const int icon = tabs->showsIcon(i) ? tab->iconSize().width() + 4 : 0;
            const int label = QFontMetrics(tab->font()).horizontalAdvance(tab->text());
            QVERIFY2(icon + label + 12 <= tab->width(), qPrintable(tab->text()));
            QVERIFY(tab->text() == labels.at(i) || tab->toolTip() == labels.at(i));
        }

        // The column titles of every tab, and the sale's row with its sector and its total.
        for (const CashRegistersModel::Tab which :
             {CashRegistersModel::sales, CashRegistersModel::movements, CashRegistersModel::counts}) {
            QTest::mouseClick(tabs->tabButton(which), Qt::LeftButton);
            QTRY_VERIFY(page->titles(which)->isVisible());
            QVERIFY(!page->titles(which)->isWide());
            QCOMPARE(cutLabels(page->titles(which)), QStringList());
        }
        QTest::mouseClick(tabs->tabButton(CashRegistersModel::sales), Qt::LeftButton);
        auto *sale = qobject_cast<CashListRow *>(sales->rowAt(0));
        QVERIFY(sale);
        QTRY_VERIFY(sale->isVisible());
        QStringList cells;
        for (QLabel *label : sale->findChildren<QLabel *>())
            if (label->isVisible())
                cells << label->text();
        QVERIFY2(cells.contains(QStringLiteral("Terraza cubierta del fondo")), qPrintable(cells.join(u'|')));
        QVERIFY2(cells.contains(QStringLiteral("$124,000.5")), qPrintable(cells.join(u'|')));
        QCOMPARE(cutLabels(sale), QStringList());
    }
};

VELMORA_TEST(TestNarrowCashPage)
#include "tst_narrow_cash_page.moc"

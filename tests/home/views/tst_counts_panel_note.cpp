// The counts' panel says when sales of the period belong to no cash count (charged into a register
// without an open count): otherwise the counts fall short of the sales with nothing to explain it.
#include "app_state.h"
#include "backend/schema/structs/cache_manager_struct.h"
#include "backend/schema/structs/metrics_struct.h"
#include "kit/theme/corvane_theme.h"
#include "screens/home/dashboard_panel.h"
#include "screens/home/dashboard_panels_model.h"
#include "screens/home/dashboard_panels_widget.h"
#include "support/test_main.h"

#include <QLabel>
#include <QTest>

namespace {

MetricsStruct metricsWithout(std::optional<qint64> orders, std::optional<double> amount)
{
    MetricsStruct metrics;
    if (orders)
        metrics.setOrdersWithoutCashCount(*orders);
    if (amount)
        metrics.setSalesWithoutCashCount(*amount);
    return metrics;
}

} // namespace

class TestCountsPanelNote final : public QObject
{
    Q_OBJECT

private slots:
    void note_data()
    {
        QTest::addColumn<std::optional<qint64>>("orders");
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<QString>("said");
        QTest::newRow("every sale in a count")
            << std::optional<qint64>(0) << std::optional<double>(0.0) << QString();
        QTest::newRow("figures absent") << std::optional<qint64>() << std::optional<double>() << QString();
        QTest::newRow("one sale")
            << std::optional<qint64>(1) << std::optional<double>(3099.75)
            << QStringLiteral(
                   "Ventas fuera de todo arqueo: 1 por $3,099.75. Se cobraron en una caja sin arqueo "
                   "abierto, así que no suman en estas cifras.");
        QTest::newRow("several sales")
            << std::optional<qint64>(12) << std::optional<double>(120500.0)
            << QStringLiteral(
                   "Ventas fuera de todo arqueo: 12 por $120,500. Se cobraron en una caja sin arqueo "
                   "abierto, así que no suman en estas cifras.");
    }

    void note()
    {
        QFETCH(std::optional<qint64>, orders);
        QFETCH(std::optional<double>, amount);
        QFETCH(QString, said);
        const MetricsStruct metrics = metricsWithout(orders, amount);
        QCOMPARE(dashboardPanels::salesOutsideCountsNote(metrics), said);

        // The panel shows the note under its table only while there is something to say.
        DashboardPanelsWidget panels;
        panels.refresh(metrics, CacheManagerStruct(), CorvaneTheme::light());
        QLabel *note = panels.salesOutsideCountsNote();
        QVERIFY(note);
        QCOMPARE(!note->isHidden(), !said.isEmpty());
        QCOMPARE(note->text(), said);
        QVERIFY(panels.panel(DashboardPanelsWidget::cashRegisters)->isAncestorOf(note));
    }
};

VELMORA_TEST(TestCountsPanelNote)
#include "tst_counts_panel_note.moc"

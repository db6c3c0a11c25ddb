// The paid order panel's loyalty section for an order without a client: the loyalty ticket and the
// redeem page are offered only when the product's website address is set, since the ticket's QR
// code leads there; without it the panel says so.
#include "backend/app_settings.h"
#include "kit/cv_button_widget.h"
#include "screens/orders/paid_order_panel_widget.h"
#include "support/payment_fixture.h"
#include "support/test_main.h"

#include <QLabel>
#include <QTest>

using namespace payment_test;

class TestPaidOrderPanel final : public QObject
{
    Q_OBJECT

private slots:
    void redeemNeedsTheWebsiteAddress_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<bool>("offered");
        QTest::newRow("not set") << QString() << false;
        QTest::newRow("a bare path") << QStringLiteral("/canje") << false;
        QTest::newRow("set") << QStringLiteral("https://velmora.example") << true;
    }
    void redeemNeedsTheWebsiteAddress()
    {
        QFETCH(QString, website);
        QFETCH(bool, offered);
        Fixture fixture;
        fixture.server.setDefaultReply(reply(200, "[]"));
        AppSettings settings;
        settings.setValue(QStringLiteral("productWebsiteUrl"), website);
        fixture.session->setSettings(settings);
        fixture.session->appState().updateCurrentCompanyStruct([](CurrentCompanyStruct &current) {
            CompaniesStruct company = current.company();
            company.setCashbackPerOrder(true);
            current.setCompany(company);
        });
        OrdersStruct order;
        order.setOrderId(QStringLiteral("o-1"));
        order.setPaidAt(QStringLiteral("2026-12-15T10:00:00+00:00"));
        PaidOrderPanelWidget panel(*fixture.session, order, {}, CvAsyncAction());
        panel.show();
        QCOMPARE(panel.button(QStringLiteral("Imprimir QR")) != nullptr, offered);
        QCOMPARE(panel.button(QStringLiteral("Canjear")) != nullptr, offered);
        const auto *note = panel.findChild<QLabel *>(QStringLiteral("noRedeemPageNote"));
        QCOMPARE(note != nullptr, !offered);
        if (note)
            QVERIFY2(note->text().contains(QStringLiteral("dirección de la página de canje")),
                     qPrintable(note->text()));
    }
};

VELMORA_TEST(TestPaidOrderPanel)
#include "tst_paid_order_panel.moc"

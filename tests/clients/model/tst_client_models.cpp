// The clients' sequences without widgets: the contact addresses built from a client's data, the
// page's count and search (one search per pause, the newest answer wins), the history's pages and
// the loyalty programme's start values, limits, unsaved-change check and saved body.
#include "backend/api_requests/api_manager.h"
#include "backend/app_settings.h"
#include "clients_fixture.h"
#include "screens/clients/client_info_model.h"
#include "screens/clients/clients_model.h"
#include "screens/settings/crud_loyalty_model.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "ui/shared/paged_list_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace clients_test;
using velmora::test::runSync;

namespace {

CompaniesStruct loyalty(const QJsonObject &fields)
{
    return CompaniesStruct::fromMap(fields).value_or(CompaniesStruct());
}

} // namespace

class TestClientModels final : public QObject
{
    Q_OBJECT

private slots:
    void contactAddresses_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("chatBase");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("chat");
        const QString wa = QStringLiteral("https://wa.example");
        QTest::newRow("plain") << "1166660001"
                               << "ana.lopez@correo.test" << wa << "tel:1166660001"
                               << "mailto:ana.lopez@correo.test"
                               << "https://wa.example/send?phone=1166660001";
        // Separators are not dialled; the chat service takes the digits without the "+".
        QTest::newRow("international with separators") << "+54 9 (11) 6666-0005"
                                                       << "hernan@correo.test" << wa << "tel:+5491166660005"
                                                       << "mailto:hernan@correo.test"
                                                       << "https://wa.example/send?phone=5491166660005";
        // What is stored with the client never adds to an address: no parameter of the chat
        // link, no header of the mail, nothing after the number.
        QTest::newRow("stored text that would add to the addresses")
            << "123&text=hola#x"
            << "a@b.c?bcc=x@y.z&body=hola" << wa << "tel:123"
            << "mailto:a@b.c%3Fbcc%3Dx@y.z%26body%3Dhola"
            << "https://wa.example/send?phone=123";
        QTest::newRow("nothing to dial or write to") << ""
                                                     << "" << wa << ""
                                                     << ""
                                                     << "";
        QTest::newRow("no digits at all") << "N/A"
                                          << "  " << wa << ""
                                          << ""
                                          << "";
        QTest::newRow("chat service not configured") << "1166660001"
                                                     << "x@y.z"
                                                     << ""
                                                     << "tel:1166660001"
                                                     << "mailto:x@y.z"
                                                     << "";
    }

    void contactAddresses()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, chatBase);
        QFETCH(QString, call);
        QFETCH(QString, mail);
        QFETCH(QString, chat);
        QCOMPARE(ClientInfoModel::callAddress(phone).value_or(QString()), call);
        QCOMPARE(ClientInfoModel::mailAddress(email).value_or(QString()), mail);
        QCOMPARE(ClientInfoModel::chatAddress(chatBase, phone).value_or(QString()), chat);
    }

    // A client without a phone: the call opens nothing and says why; with one, the call opens
    // its telephone address.
    void contactActionsOpenOnlyRealAddresses()
    {
        ClientsBackend backend;
        ClientsStruct without;
        without.setClientId(QStringLiteral("c1"));
        ClientInfoModel lacking(*backend.session, without);
        runSync(lacking.call());
        runSync(lacking.mail());
        QCOMPARE(backend.screens.opened, QStringList());
        QCOMPARE(backend.session.prompts.snackBars.size(), 2);

        ClientsStruct with = without;
        with.setPhoneNumber(QStringLiteral("11 6666-0001"));
        with.setEmail(QStringLiteral("ana@correo.test"));
        ClientInfoModel reachable(*backend.session, with);
        runSync(reachable.call());
        runSync(reachable.mail());
        QCOMPARE(backend.screens.opened, (QStringList{"open:tel:1166660001", "open:mailto:ana@correo.test"}));
    }

    // The chat button's notices, in the words shown: a client without a phone, and a phone
    // with no chat service configured (its text must reach the person as written, accents and all).
    void chatSaysWhyItCannotOpen_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no phone") << "" << QStringLiteral("El cliente no tiene un teléfono cargado.");
        QTest::newRow("no chat service")
            << "11 6666-0001" << QStringLiteral("Esta dirección no está configurada.");
    }

    void chatSaysWhyItCannotOpen()
    {
        QFETCH(QString, phone);
        QFETCH(QString, notice);
        ClientsBackend backend;
        AppSettings settings = backend.session->settings();
        settings.setValue(QStringLiteral("clientChatBaseUrl"), QString());
        backend.session->setSettings(settings);
        ClientsStruct client;
        client.setClientId(QStringLiteral("c1"));
        client.setPhoneNumber(phone);
        ClientInfoModel model(*backend.session, client);
        runSync(model.chat());
        QCOMPARE(backend.screens.opened, QStringList());
        QCOMPARE(backend.session.prompts.snackBars.size(), 1);
        QCOMPARE(backend.session.prompts.snackBars.first().message, notice);
    }

    // The count is "$[0].count" as text; an answer without it, or a failed one, reads "0".
    void countOfTheCompany_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("counted") << 200 << QByteArray(R"([{"company_id":"company-1","count":20000}])")
                                 << "20000";
        QTest::newRow("no clients yet") << 200 << QByteArray("[]") << "0";
        QTest::newRow("refused") << 401 << QByteArray(R"({"code":"PGRST301","message":"JWT expired"})")
                                 << "0";
    }

    void countOfTheCompany()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ClientsBackend backend;
        backend.statuses.insert("/vw_clients_quantity_by_company", status);
        backend.bodies.insert("/vw_clients_quantity_by_company", body);
        ClientsModel model(*backend.session);
        runSync(model.readCount());
        QCOMPARE(model.countText().value_or(QString("none")), shown);
        const auto reads = backend.requestsTo("/vw_clients_quantity_by_company");
        QCOMPARE(reads.size(), 1);
        QCOMPARE(ClientsBackend::parameter(reads.first(), "company_id"), QStringLiteral("eq.company-1"));
        QVERIFY(backend.session.prompts.errors.isEmpty());
    }

    // Fast typing sends one search, with the whole text as typed, a pause after the last key;
    // an older answer that arrives after a newer one is dropped.
    void typingSearchesOnceAndTheNewestWins()
    {
        ClientsBackend backend;
        backend.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            if (path != "/vw_clients_info_for_company")
                return std::nullopt;
            ScriptedReply reply;
            const QString query = QString::fromUtf8(QByteArray::fromPercentEncoding(request.query()));
            if (query.contains("*Ló*")) {
                reply.delayMs = 400; // the older search answers last
                reply.body = json(QJsonArray{clientRow("a", "Ana", "López", 10)});
            } else {
                reply.body = json(QJsonArray{clientRow("b", "Lorena", "López Gil", 20), 7});
            }
            return reply;
        };
        ClientsModel model(*backend.session);
        for (const char *text : {"L", "Ló", "Lóp", "Lópe", "López "})
            model.textController.setValue(QString::fromUtf8(text));
        QTRY_COMPARE(backend.requestsTo("/vw_clients_info_for_company").size(), 1);
        QCOMPARE(ClientsBackend::parameter(backend.requestsTo("/vw_clients_info_for_company").first(), "or"),
                 QStringLiteral("(client_name.ilike.\"*López *\",client_surname.ilike.\"*López *\","
                                "national_identity_number.ilike.\"*López *\",email.ilike.\"*López *\")"));

        model.textController.setValue("Ló");
        QTRY_COMPARE(backend.requestsTo("/vw_clients_info_for_company").size(), 2);
        model.textController.setValue("López G");
        QTRY_COMPARE(backend.requestsTo("/vw_clients_info_for_company").size(), 3);
        QTRY_VERIFY(model.hasAnswer());
        // All three answered, the slow one for "Ló" last.
        QVERIFY(velmora::test::answered(backend.server, *backend.session->api().network(),
                                        "/vw_clients_info_for_company", 3));
        // The element that is no object is left out; the slow answer for "Ló" never shows.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.clientAt(0).clientId(), QStringLiteral("b"));
        QCOMPARE(model.balanceAt(0).balance(), 20.0);
    }

    // A redraw while the pause after typing runs (the application state changed) sends a search
    // of its own; its answer is not the last one: the pause's search, for the text typed, follows
    // it and its answer, though it comes late, is what the model shows in the end.
    void aRedrawDuringThePauseIsNotTheLastSearch()
    {
        ClientsBackend backend;
        int searches = 0;
        backend.handler = [&searches](const RecordedRequest &,
                                      const QString &path) -> std::optional<ScriptedReply> {
            if (path != "/vw_clients_info_for_company")
                return std::nullopt;
            ScriptedReply reply;
            // The client joined between the two searches; the later answer comes slowly.
            if (++searches == 1) {
                reply.body = json(QJsonArray{});
            } else {
                reply.delayMs = 300;
                reply.body = json(QJsonArray{clientRow("q", "Flor", "Quiroga", 0)});
            }
            return reply;
        };
        ClientsModel model(*backend.session);
        QList<int> shownRows;
        connect(&model, &ClientsModel::searchAnswered, this, [&] { shownRows << model.rowCount(); });
        model.textController.setValue(QStringLiteral("quiroga"));
        auto redrawing = model.refresh();
        // Both answered and taken, and nothing more to come.
        QVERIFY(velmora::test::answered(backend.server, *backend.session->api().network(),
                                        "/vw_clients_info_for_company", 2));
        QVERIFY(velmora::test::quiet(*backend.session->api().network()));
        QCOMPARE(backend.requestsTo("/vw_clients_info_for_company").size(), 2);
        QCOMPARE(ClientsBackend::parameter(backend.requestsTo("/vw_clients_info_for_company").last(), "or"),
                 QStringLiteral("(client_name.ilike.\"*quiroga*\",client_surname.ilike.\"*quiroga*\","
                                "national_identity_number.ilike.\"*quiroga*\",email.ilike.\"*quiroga*\")"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.clientAt(0).clientId(), QStringLiteral("q"));
        // The redraw's answer, when it came before the pause's search went out, was shown first;
        // the pause's is shown last.
        QVERIFY(!shownRows.isEmpty());
        QCOMPARE(shownRows.last(), 1);
    }

    // Clearing searches at once with the empty text; a failed search shows no rows and no error.
    void clearingAndFailing()
    {
        ClientsBackend backend;
        ClientsModel model(*backend.session);
        model.textController.setValue("zz");
        backend.statuses.insert("/vw_clients_info_for_company", 500);
        backend.bodies.insert("/vw_clients_info_for_company", R"({"message":"boom"})");
        model.clearText();
        QTRY_VERIFY(model.hasAnswer());
        QCOMPARE(backend.requestsTo("/vw_clients_info_for_company").size(), 1);
        QCOMPARE(ClientsBackend::parameter(backend.requestsTo("/vw_clients_info_for_company").first(), "or"),
                 QStringLiteral("(client_name.ilike.\"**\",client_surname.ilike.\"**\","
                                "national_identity_number.ilike.\"**\",email.ilike.\"**\")"));
        QVERIFY(!model.answerIsList());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(backend.session.prompts.errors.isEmpty());
    }

    // The history asks for rows 0-14, 15-29 of 20 movements, newest first, then for the rows
    // right after the short page, and stops at that empty page; each movement is kept once. The balance is
    // the newest movement's.
    void historyPagesAndBalance()
    {
        ClientsBackend backend;
        backend.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            if (path != "/BALANCE_HISTORY")
                return std::nullopt;
            ScriptedReply reply;
            QJsonArray rows;
            const QList<QByteArray> range = request.header("range").split('-');
            const bool newestOnly = request.query().contains("limit=1");
            const int first = newestOnly ? 0 : range.value(0).toInt();
            const int last = newestOnly ? 0 : range.value(1).toInt();
            for (int i = first; i <= last && i < 20; ++i)
                rows.append(movementRow(20 - i, 10, 200 - 10 * i));
            reply.body = json(rows);
            return reply;
        };
        ClientsStruct client;
        client.setClientId(QStringLiteral("c-5"));
        ClientInfoModel model(*backend.session, client);
        runSync(model.readBalance());
        QCOMPARE(model.balance()->cents(), 20000);
        PagedListModel *history = model.history();
        while (!history->isComplete())
            QVERIFY(runSync(history->loadNextPage()));
        QStringList ranges;
        for (const RecordedRequest &request : backend.requestsTo("/BALANCE_HISTORY"))
            if (!request.query().contains("limit=1")) {
                ranges << QString::fromUtf8(request.header("range"));
                QCOMPARE(ClientsBackend::parameter(request, "client_id"), QStringLiteral("eq.c-5"));
                QCOMPARE(ClientsBackend::parameter(request, "company_id"), QStringLiteral("eq.company-1"));
                QCOMPARE(ClientsBackend::parameter(request, "order"),
                         QStringLiteral("balance_history_number.desc"));
            }
        QCOMPARE(ranges, (QStringList{"0-14", "15-29", "20-34"}));
        QStringList ids;
        for (const BalanceHistoryStruct &movement : history->records<BalanceHistoryStruct>())
            ids << movement.balanceHistoryId();
        QCOMPARE(ids.size(), 20);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 20);
        QCOMPARE(ids.first(), QStringLiteral("m20"));
    }

    // Without any movement in the company the balance is 0.
    void noMovementIsABalanceOfZero()
    {
        ClientsBackend backend;
        ClientInfoModel model(*backend.session, ClientsStruct());
        QVERIFY(!model.balance());
        runSync(model.readBalance());
        QCOMPARE(model.balance()->cents(), 0);
    }

    void loyaltyStartValues_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<bool>("gift");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("cashback");
        QTest::addColumn<QString>("percentage");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("limit");
        QTest::newRow("never configured") << QJsonObject{} << false << "500" << false << "2.5 %" << 60 << 3;
        QTest::newRow("configured") << QJsonObject{{"first_time_bonus", true},
                                                   {"first_time_bonus_amount", 750.0},
                                                   {"cashback_per_order", true},
                                                   {"cashback_percentage", 0.05},
                                                   {"time_to_redeem", 10},
                                                   {"redemption_limit_per_day", 15}}
                                    << true << "750" << true << "5.0 %" << 10 << 15;
        // A percentage the slider cannot show stands at its end.
        QTest::newRow("beyond the slider")
            << QJsonObject{{"cashback_percentage", 0.2}} << false << "500" << false << "10.0 %" << 60 << 3;
    }

    void loyaltyStartValues()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(bool, gift);
        QFETCH(QString, amount);
        QFETCH(bool, cashback);
        QFETCH(QString, percentage);
        QFETCH(int, minutes);
        QFETCH(int, limit);
        ClientsBackend backend(loyalty(stored));
        CrudLoyaltyModel model(*backend.session);
        QCOMPARE(model.firstTimeBonusController.value(), gift);
        QCOMPARE(model.amountController.value(), amount);
        QCOMPARE(model.cashbackController.value(), cashback);
        QCOMPARE(model.cashbackText(), percentage);
        QCOMPARE(model.minutesToRedeem(), minutes);
        QCOMPARE(model.dailyLimit(), limit);
        QCOMPARE(model.showsGeneral(), gift || cashback);
        QVERIFY(!model.isDirty());
    }

    // Any of the six values changed asks before closing, also for a company that never stored a
    // percentage; setting a value back makes the dialog clean again.
    void loyaltyUnsavedChanges()
    {
        ClientsBackend backend(loyalty({}));
        CrudLoyaltyModel model(*backend.session);
        const QList<std::function<void(bool)>> changes = {
            [&](bool on) { model.firstTimeBonusController.setValue(on); },
            [&](bool on) { model.amountController.setValue(on ? "600" : "500"); },
            [&](bool on) { model.cashbackController.setValue(on); },
            [&](bool on) { model.setCashbackPercentage(on ? 3.0 : 2.5); },
            [&](bool on) { model.setMinutesToRedeem(on ? 75 : 60); },
            [&](bool on) { model.setDailyLimit(on ? 4 : 3); },
        };
        for (int i = 0; i < changes.size(); ++i) {
            changes.at(i)(true);
            QVERIFY2(model.isDirty(), qPrintable(QString("change %1").arg(i)));
            changes.at(i)(false);
            QVERIFY2(!model.isDirty(), qPrintable(QString("change %1 undone").arg(i)));
        }
        // The limits of the counters and the slider.
        model.setMinutesToRedeem(135);
        model.setDailyLimit(16);
        model.setDailyLimit(0);
        model.setCashbackPercentage(12);
        QCOMPARE(model.minutesToRedeem(), 60);
        QCOMPARE(model.dailyLimit(), 3);
        QCOMPARE(model.cashbackText(), QStringLiteral("10.0 %"));
        model.setCashbackPercentage(2.74);
        QCOMPARE(model.cashbackText(), QStringLiteral("2.5 %"));
    }

    // "Guardar" sends the six values in order, the percentage as a fraction, to the company with
    // the acting role; the gift's empty amount blocks it while shown, and a stored percentage the
    // slider cannot show goes back unchanged unless the slider moved.
    void loyaltySave_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<std::function<void(CrudLoyaltyModel &)>>("edit");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("both on, slider at its end")
            << QJsonObject{} << std::function<void(CrudLoyaltyModel &)>([](CrudLoyaltyModel &m) {
                   m.firstTimeBonusController.setValue(true);
                   m.amountController.setValue("800");
                   m.cashbackController.setValue(true);
                   m.setCashbackPercentage(10);
                   m.setMinutesToRedeem(75);
               })
            << QByteArray(
                   R"({"first_time_bonus":true,"first_time_bonus_amount":800.0,"cashback_per_order":true,)"
                   R"("cashback_percentage":0.1,"redemption_limit_per_day":3,"time_to_redeem":75})");
        QTest::newRow("switched off, values kept")
            << QJsonObject{{"first_time_bonus", true},   {"first_time_bonus_amount", 500.0},
                           {"cashback_per_order", true}, {"cashback_percentage", 0.05},
                           {"time_to_redeem", 60},       {"redemption_limit_per_day", 3}}
            << std::function<void(CrudLoyaltyModel &)>([](CrudLoyaltyModel &m) {
                   m.firstTimeBonusController.setValue(false);
                   m.amountController.setValue("");
                   m.cashbackController.setValue(false);
               })
            << QByteArray(
                   R"({"first_time_bonus":false,"first_time_bonus_amount":500.0,"cashback_per_order":false,)"
                   R"("cashback_percentage":0.05,"redemption_limit_per_day":3,"time_to_redeem":60})");
        QTest::newRow("a stored 20 per cent stays unless moved")
            << QJsonObject{{"cashback_per_order", true}, {"cashback_percentage", 0.2}}
            << std::function<void(CrudLoyaltyModel &)>([](CrudLoyaltyModel &m) { m.setDailyLimit(5); })
            << QByteArray(
                   R"({"first_time_bonus":false,"first_time_bonus_amount":500.0,"cashback_per_order":true,)"
                   R"("cashback_percentage":0.2,"redemption_limit_per_day":5,"time_to_redeem":60})");
    }

    void loyaltySave()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(std::function<void(CrudLoyaltyModel &)>, edit);
        QFETCH(QByteArray, body);
        ClientsBackend backend(loyalty(stored));
        CrudLoyaltyModel model(*backend.session);
        edit(model);
        QVERIFY(runSync(model.save()));
        const auto patches = backend.requestsTo("/COMPANIES");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.first().method, QByteArray("PATCH"));
        QCOMPARE(ClientsBackend::parameter(patches.first(), "company_id"), QStringLiteral("eq.company-1"));
        QCOMPARE(patches.first().header("user_role_id"), kRole.toUtf8());
        QByteArray sent = patches.first().body;
        sent.replace(" ", "").replace("\n", "");
        QCOMPARE(sent, body);
    }

    void loyaltyEmptyGiftAmountBlocksTheSave()
    {
        ClientsBackend backend(loyalty({}));
        CrudLoyaltyModel model(*backend.session);
        model.firstTimeBonusController.setValue(true);
        model.amountController.setValue("");
        QCOMPARE(model.amountError().value_or(QString()), QStringLiteral("Campo requerido"));
        QVERIFY(!runSync(model.save()));
        QVERIFY(backend.requestsTo("/COMPANIES").isEmpty());
    }

    // A refusal leaves the values as the user set them and shows the backend's message.
    void loyaltyRefusedSaveKeepsTheValues()
    {
        ClientsBackend backend(loyalty({}));
        backend.statuses.insert("/COMPANIES", 400);
        backend.bodies.insert(
            "/COMPANIES", R"({"code":"P0001","message":"No tienes permiso.","details":null,"hint":null})");
        CrudLoyaltyModel model(*backend.session);
        model.setDailyLimit(7);
        QVERIFY(!runSync(model.save()));
        QCOMPARE(model.dailyLimit(), 7);
        QVERIFY(model.isDirty());
        QCOMPARE(backend.session.prompts.errors.size(), 1);
        QVERIFY(backend.session.prompts.errors.first().text.contains("No tienes permiso."));
    }
};

VELMORA_TEST(TestClientModels)
#include "tst_client_models.moc"

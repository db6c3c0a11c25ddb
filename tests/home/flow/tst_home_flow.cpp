// The home page in the real window against the seeded stand-in: the demo owner in Casa central
// goes through every period of the drop-down, a custom range that crosses midnight in UTC and one
// with nothing in it; each time the cards and the panels show what the database's own rows add up
// to, worked out here with plain queries over the orders, payments, counts and clients.
#include "kit/controls/corvane_text_field.h"
#include "support/app_session.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_input.h"

#include "actions/role_actions.h"
#include "app_state.h"
#include "backend/schema/structs/metrics_struct.h"
#include "database.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/cv_time_picker.h"
#include "kit/util/corvane_util.h"
#include "kit/util/cv_money.h"
#include "screens/auth/login_widget.h"
#include "screens/home/dashboard_panels_model.h"
#include "screens/home/dashboard_panels_widget.h"
#include "screens/home/dashboard_pie.h"
#include "screens/home/dashboard_table.h"
#include "screens/home/finance_widget.h"
#include "screens/home/home_widget.h"
#include "screens/home/period_row_widget.h"
#include "screens/home/range_field_button.h"
#include "screens/home/welcome_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/initial_config_widget.h"
#include "ui/shared/empty_list_widget.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <algorithm>
#include <ctime>

using namespace velmora::test;
using Panel = DashboardPanelsWidget::Panel;
namespace figures = dashboardPanels;

namespace {

// The seeded branch and company. The queries below are bound to these ids while the page uses
// whatever was chosen at sign-in, so the test compares the branch ids before it trusts any figure.
const QString kBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");

// The demo owner, through the sign-in page and the selection card, into Casa central.
HomeWidget *signInAsOwner(AppSession &app)
{
    // The router can have a page while the splash still covers it, so both are awaited. Each wait
    // in this function gives up with a null pointer, which the caller has to check.
    if (!QTest::qWaitFor([&] { return !app.router()->isShowingSplash() && app.router()->currentPage(); },
                         kPatience))
        return nullptr;
    app.router()->go(QStringLiteral("/login"));
    LoginWidget *login = nullptr;
    // The condition also assigns: the cast gives null while another page is current, so once the
    // wait succeeds the pointer is usable.
    if (!QTest::qWaitFor([&] { return (login = qobject_cast<LoginWidget *>(app.router()->currentPage())); },
                         kPatience))
        return nullptr;
    QTest::keyClicks(login->emailField()->lineEdit(), "dueno@velmora.test");
    QTest::keyClicks(login->passwordField()->lineEdit(), "Dueno-2024");
    QTest::mouseClick(login->findChild<CvButtonWidget *>(QStringLiteral("signInButton")), Qt::LeftButton);
    InitialConfigWidget *card = nullptr;
    // Finding the card is not enough, as it may exist before it is shown, and the choices below
    // need it on screen.
    if (!QTest::qWaitFor(
            [&] { return (card = app.window->findChild<InitialConfigWidget *>()) && card->isVisible(); },
            kPatience))
        return nullptr;
    SelectBranchAndRoleWidget *selector = card->selector();
    // The short circuit keeps the order company, branch, role, and stops at the first choice that
    // fails.
    if (!choose(selector->companyDropDown(), QStringLiteral("La Esquina Bodegón")) ||
        !choose(selector->branchDropDown(), QStringLiteral("Casa central")) ||
        !choose(selector->roleDropDown(), QStringLiteral("Dueño")))
        return nullptr;
    HomeWidget *home = nullptr;
    // Reaching the page comes before its data: the roles of the user may still be loading when it
    // becomes current, so both conditions must hold.
    if (!QTest::qWaitFor(
            [&] {
                home = qobject_cast<HomeWidget *>(app.router()->currentPage());
                return home && home->arrived() && !userRolesLoading(*app.session);
            },
            kPatience))
        return nullptr;
    // The welcome greets a first arrival on this device; the owner reads it and closes it.
    if (auto *welcome = app.window->findChild<WelcomeWidget *>(); welcome && welcome->isVisible()) {
        QTest::mouseClick(welcome->findChild<CvButtonWidget *>(QStringLiteral("understoodButton")),
                          Qt::LeftButton);
        // Waits until the widget has left the window's tree, not just until it is hidden, so that
        // it cannot take the clicks meant for the page.
        if (!QTest::qWaitFor([&] { return !app.window->findChild<WelcomeWidget *>(); }, kPatience))
            return nullptr;
    }
    home->finishPageLoad();
    return home;
}

// A missing key, a null or a value that is not a number reads as 0.
double number(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toDouble();
}
// For whole numbers: toInteger() gives 0 for a value with a fraction, so amounts go through
// number() instead.
qint64 count(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toInteger();
}
QString text(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

// What the page should show for the rows of one window of time, from the database.
struct Expected {
    // In the order paid, pending, canceled, which must also be the order of the page's cards.
    QStringList cards;
    QString cashTotal;
    // Rows are kept as the texts a user reads, so both sides are compared after formatting and
    // rounding, not as raw amounts.
    QList<QStringList> registers, products, methods, users, clients, billing;
    QList<double> loyal, recurrence, billingPie;
    // While a flag is true the matching values carry no meaning, and normalised() clears them.
    bool loyalEmpty = true, recurrenceEmpty = true, billingEmpty = true;

    // Takes in every member, so a field added here must be filled by both fromDatabase() and
    // fromPage(), or the two will differ.
    bool operator==(const Expected &) const = default;
};

// The window's orders, as every query below starts: $1 branch, $2 from, $3 to.
const QString kWindow = QStringLiteral(R"sql(
    with o as (select * from "ORDERS" where branch_id = $1::uuid
                  and created_at >= $2::timestamptz and created_at <= $3::timestamptz),
         paid as (select * from o where paid_at is not null and not order_is_canceled) )sql");

// Both ends of the window are inclusive. The queries continue kWindow either with a select or,
// after a comma, with further named parts.
Expected fromDatabase(const QString &from, const QString &to)
{
    Database &db = Database::instance();
    const QStringList window{kBranch, from, to};
    Expected e;

    // The three sums do not overlap: an order that was paid and later canceled counts as canceled
    // alone. An aggregate without grouping returns one row even for an empty window, so at(0)
    // exists, and coalesce turns its null sums into 0.
    const QJsonObject totals = db.rows(kWindow + QStringLiteral(R"sql(
        select coalesce(sum(total) filter (where paid_at is not null and not order_is_canceled), 0) as paid,
               coalesce(sum(total) filter (where paid_at is null and not order_is_canceled), 0) as pending,
               coalesce(sum(total) filter (where order_is_canceled), 0) as canceled from o)sql"),
                                       window)
                                   .at(0)
                                   .toObject();
    e.cards = {CvMoney::displayTextOf(number(totals, "paid")),
               CvMoney::displayTextOf(number(totals, "pending")),
               CvMoney::displayTextOf(number(totals, "canceled"))};

    double cash = 0;
    // Cash counts go by the time they were closed, not by the orders' creation, so this query does
    // without kWindow. A count still open has no closing time and drops out. Income 500 and egress
    // 120 make a total of 380.
    for (const QJsonValue &value : db.rows(QStringLiteral(R"sql(
            select r.cash_register_name as name, sum(c.income_system) as income, sum(c.egress_system) as egress
              from "CASH_COUNTS" c join "CASH_REGISTERS" r on r.cash_register_id = c.cash_register_id
             where c.branch_id = $1::uuid and c.closed_at >= $2::timestamptz and c.closed_at <= $3::timestamptz
             group by r.cash_register_id, r.cash_register_name)sql"),
                                           window)) {
        const QJsonObject row = value.toObject();
        const double total = number(row, "income") - number(row, "egress");
        // Added up from the raw numbers, so the rounding of the row texts does not build up in the
        // total.
        cash += total;
        e.registers.append({text(row, "name"), CvMoney::displayTextOf(number(row, "income")),
                            CvMoney::displayTextOf(number(row, "egress")), CvMoney::displayTextOf(total)});
    }
    e.cashTotal = CvMoney::displayTextOf(cash);

    // Grouped by variant, so two variants of one product take two rows. Canceled sub-orders and
    // canceled items are left out even when the order itself was paid. The ten best go by
    // quantity, then by amount.
    for (const QJsonValue &value : db.rows(kWindow + QStringLiteral(R"sql(
            select case when p.has_variants then p.product_name || ' - ' || v.product_variant_name
                        else v.product_variant_name end as label,
                   sum(i.quantity) as quantity, sum(i.sub_order_item_subtotal) as amount
              from paid join "SUB_ORDERS" s on s.order_id = paid.order_id and not s.sub_order_is_canceled
              join "SUB_ORDER_ITEMS" i on i.sub_order_id = s.sub_order_id and not i.sub_order_item_is_canceled
              join "PRODUCT_VARIANTS" v on v.product_variant_id = i.product_variant_id
              join "PRODUCTS" p on p.product_id = v.product_id
             group by v.product_variant_id, p.product_name, p.has_variants, v.product_variant_name
             order by quantity desc, amount desc limit 10)sql"),
                                           window)) {
        const QJsonObject row = value.toObject();
        e.products.append({text(row, "label"), figures::countText(count(row, "quantity")),
                           CvMoney::displayTextOf(number(row, "amount"))});
    }

    // The change an order gave back is taken off the cash line that took the most of it.
    for (const QJsonValue &value : db.rows(kWindow + QStringLiteral(R"sql(,
            lines as (select l.order_id, m.payment_method_name as name, m.is_cash, m.is_change,
                             l.order_payment_method_amount as amount
                        from paid join "ORDER_PAYMENT_METHODS" l on l.order_id = paid.order_id
                        join "PAYMENT_METHODS" m on m.payment_method_id = l.payment_method_id),
            given_back as (select order_id, sum(amount) as amount from lines where is_change group by order_id),
            cash_line as (select distinct on (order_id) order_id, name from lines
                           where is_cash and not is_change order by order_id, amount desc),
            per_method as (
                select name, count(distinct order_id) as orders, sum(amount) as received from lines
                 where not is_change group by name)
            select p.name, p.orders,
                   p.received + coalesce((select sum(g.amount) from given_back g join cash_line c using (order_id)
                                           where c.name = p.name), 0) as total,
                   round(p.orders::numeric / sum(p.orders) over (), 4) as share
              from per_method p)sql"),
                                           window)) {
        // An order paid with 1000 in cash and 300 by card, with a change line of -200, gives cash
        // 800 and card 300: the change is stored negative and added. Both methods count that order
        // once, and the share divides by the sum of those counts, so each gets 1 / 2 = 0.5, not 1.
        const QJsonObject row = value.toObject();
        e.methods.append({text(row, "name"), figures::countText(count(row, "orders")),
                          figures::percentText(number(row, "share")),
                          CvMoney::displayTextOf(number(row, "total"))});
    }

    // Orders point to the role that created them, not to the user, and the grouping follows the
    // role: a person who sold under two roles gets two rows with the same name.
    for (const QJsonValue &value : db.rows(kWindow + QStringLiteral(R"sql(
            select u.user_name || ' ' || u.user_surname as name, count(*) as orders, sum(paid.total) as amount
              from paid join "USER_ROLES" r on r.user_role_id = paid.created_by join "USERS" u on u.user_id = r.user_id
             group by r.user_role_id, u.user_name, u.user_surname)sql"),
                                           window)) {
        const QJsonObject row = value.toObject();
        e.users.append({text(row, "name"), figures::countText(count(row, "orders")),
                        CvMoney::displayTextOf(number(row, "amount"))});
    }

    // The inner join drops orders without a client, so anonymous sales never rank here.
    for (const QJsonValue &value : db.rows(kWindow + QStringLiteral(R"sql(
            select c.client_name || ' ' || c.client_surname as name, count(*) as visits, sum(paid.total) as amount
              from paid join "CLIENTS" c on c.client_id = paid.client_id
             group by c.client_id, c.client_name, c.client_surname
             order by visits desc, amount desc limit 10)sql"),
                                           window)) {
        const QJsonObject row = value.toObject();
        e.clients.append({text(row, "name"), figures::countText(count(row, "visits")),
                          CvMoney::displayTextOf(number(row, "amount"))});
    }

    // The first pair counts orders and the second counts clients: one client with three paid
    // orders adds 3 to registered but 1 to returned. The company is appended as $4 because clients
    // belong to a company, while the window is tied to a branch.
    const QJsonObject people = db.rows(kWindow + QStringLiteral(R"sql(
        select (select count(*) from paid where client_id is not null) as registered,
               (select count(*) from paid where client_id is null) as unregistered,
               (select count(*) from "CLIENTS" c where c.company_id = $4::uuid
                   and exists (select 1 from paid where paid.client_id = c.client_id)) as returned,
               (select count(*) from "CLIENTS" c where c.company_id = $4::uuid
                   and not exists (select 1 from paid where paid.client_id = c.client_id)) as away,
               (select count(*) from paid where order_invoice_id is not null) as invoiced,
               (select count(*) from paid where order_invoice_id is null) as plain,
               (select coalesce(sum(total), 0) from paid where order_invoice_id is not null) as invoiced_amount,
               (select coalesce(sum(total), 0) from paid where order_invoice_id is null) as plain_amount)sql"),
                                       QStringList(window) << kCompany)
                                   .at(0)
                                   .toObject();
    e.loyal = {double(count(people, "registered")), double(count(people, "unregistered"))};
    e.loyalEmpty = e.loyal == QList<double>{0, 0};
    e.recurrence = {double(count(people, "returned")), double(count(people, "away"))};
    // Each client of the company is either returned or away, so this holds just when the company
    // has no clients at all. That is why a range without sales still shows this pie.
    e.recurrenceEmpty = e.recurrence == QList<double>{0, 0};
    const qint64 invoiced = count(people, "invoiced");
    const qint64 plain = count(people, "plain");
    // Rounded to four decimals like the share in the payment query: 1 of 3 orders gives 0.3333.
    // Without orders it is 0, which avoids dividing zero by zero.
    const auto share = [&](qint64 part) {
        return invoiced + plain == 0 ? 0.0
                                     : std::round(double(part) / double(invoiced + plain) * 10000) / 10000;
    };
    e.billingEmpty = invoiced == 0 && plain == 0;
    e.billingPie = {number(people, "invoiced_amount"), number(people, "plain_amount")};
    // Two fixed rows, the invoiced one first, present even when both are zero; normalised()
    // removes them when the panel is empty.
    e.billing = {{QStringLiteral("Con validez fiscal"), figures::countText(invoiced),
                  figures::percentText(share(invoiced)), CvMoney::displayTextOf(e.billingPie.at(0))},
                 {QStringLiteral("Sin validez fiscal"), figures::countText(plain),
                  figures::percentText(share(plain)), CvMoney::displayTextOf(e.billingPie.at(1))}};
    return e;
}

// Works on its own copy and orders rows as text, column by column. The order has no meaning beyond
// being the same on both sides.
QList<QStringList> sorted(QList<QStringList> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// What the page shows, in the same form; the lists of rows in no particular order (the backend
// orders them, ties as it likes).
Expected fromPage(HomeWidget *page)
{
    Expected e;
    for (const FinanceWidget *card : page->amountCards())
        e.cards << card->amountText();
    DashboardPanelsWidget *panels = page->panels();
    e.cashTotal = panels->cashTotalText();
    e.registers = sorted(panels->table(Panel::cashRegisters)->shownRows());
    e.products = sorted(panels->table(Panel::topProducts)->shownRows());
    e.methods = sorted(panels->table(Panel::paymentMethods)->shownRows());
    e.users = sorted(panels->table(Panel::salesByUser)->shownRows());
    e.clients = sorted(panels->table(Panel::frequentCustomers)->shownRows());
    e.loyalEmpty = panels->showsEmptyText(Panel::loyalCustomers);
    e.recurrenceEmpty = panels->showsEmptyText(Panel::recurrence);
    e.billingEmpty = panels->showsEmptyText(Panel::billing);
    // Pies are read just when the panel does not show its empty text; otherwise the values stay
    // empty, as normalised() leaves them on the database's side.
    if (!e.loyalEmpty)
        e.loyal = panels->pie(Panel::loyalCustomers)->look().values;
    if (!e.recurrenceEmpty) {
        e.recurrence = panels->pie(Panel::recurrence)->look().values;
        // The two lines beside the pie have no field of their own in Expected. If they disagree
        // with the pie, the values are cleared, and the comparison then fails because the
        // database's side holds two numbers.
        const QStringList lines = panels->recurrenceLines();
        if (lines != QStringList{QStringLiteral("Regresaron: %1").arg(qRound64(e.recurrence.at(0))),
                                 QStringLiteral("No Regresaron: %1").arg(qRound64(e.recurrence.at(1)))})
            e.recurrence.clear();
    }
    if (!e.billingEmpty) {
        // These rows are not sorted, here or in normalised(): their order, invoiced before plain,
        // is part of what is checked.
        e.billingPie = panels->pie(Panel::billing)->look().values;
        e.billing = panels->table(Panel::billing)->shownRows();
    }
    return e;
}

// Brings both sides to one form. The database's side fills zeros and fixed rows where the page
// shows an empty text, and its rows come in another order.
Expected normalised(Expected e)
{
    for (QList<QStringList> *rows : {&e.registers, &e.products, &e.methods, &e.users, &e.clients})
        *rows = sorted(*rows);
    if (e.loyalEmpty)
        e.loyal.clear();
    if (e.recurrenceEmpty)
        e.recurrence.clear();
    if (e.billingEmpty) {
        e.billing.clear();
        e.billingPie.clear();
    }
    return e;
}

// The text for a failed comparison: a line for the cards, one for the cash total and one for each
// table. Pie values and empty flags are not written, so two equal texts mean the difference lies
// there.
QString describe(const Expected &e)
{
    QStringList lines{e.cards.join(u' '), e.cashTotal};
    for (const QList<QStringList> *rows :
         {&e.registers, &e.products, &e.methods, &e.users, &e.clients, &e.billing}) {
        QStringList joined;
        for (const QStringList &row : *rows)
            joined << row.join(u'|');
        lines << joined.join(QStringLiteral("; "));
    }
    return lines.join(u'\n');
}

// The interval a preset covers, as the database writes it; none for everything.
QString presetInterval(const QString &period)
{
    // Case matters in these keys: "3M" is three months, while "30m" is thirty minutes.
    static const QHash<QString, QString> intervals{
        {"15m", "15 minutes"}, {"30m", "30 minutes"}, {"45m", "45 minutes"}, {"1h", "1 hour"},
        {"3h", "3 hours"},     {"6h", "6 hours"},     {"9h", "9 hours"},     {"12h", "12 hours"},
        {"24h", "24 hours"},   {"3d", "3 days"},      {"7d", "7 days"},      {"30d", "30 days"},
        {"3M", "3 months"},    {"6M", "6 months"},    {"9M", "9 months"},    {"12M", "12 months"}};
    // A period without an entry, such as "lifetime", gives an empty text, which presetWindow()
    // takes as no lower bound.
    return intervals.value(period);
}

// The window of a preset, ending at the database's present moment.
QPair<QString, QString> presetWindow(const QString &period)
{
    const QString interval = presetInterval(period);
    // The database's clock sets both ends, and now() is the same moment throughout one statement,
    // so "24h" spans exactly 24 hours. An empty text would not cast to an interval, so zero
    // seconds stands in and the result is replaced below.
    const QJsonObject now =
        Database::instance()
            .rows(QStringLiteral("select (now() - $1::interval)::text as f, now()::text as t"),
                  {interval.isEmpty() ? QStringLiteral("0 seconds") : interval})
            .at(0)
            .toObject();
    // PostgreSQL accepts -infinity as a timestamp earlier than any other, so the same queries
    // serve the unbounded period.
    return {interval.isEmpty() ? QStringLiteral("-infinity") : text(now, "f"), text(now, "t")};
}

// Sets one end of the custom range as a user would: click the field, accept a date, then accept a
// time in the picker that follows. False means that a picker did not appear or that the last one
// did not close.
bool pick(HomeWidget *page, HomeModel::RangeSide side, const QDateTime &moment)
{
    QWidget *window = page->window();
    QTest::mouseClick(page->periodRow()->rangeField(side), Qt::LeftButton);
    CvDatePicker *dates = nullptr;
    if (!QTest::qWaitFor([&] { return (dates = window->findChild<CvDatePicker *>()) && dates->isVisible(); },
                         kPatience))
        return false;
    dates->calendar()->setSelectedDate(moment.date());
    QTest::mouseClick(dates->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")), Qt::LeftButton);
    CvTimePicker *times = nullptr;
    if (!QTest::qWaitFor([&] { return (times = window->findChild<CvTimePicker *>()) && times->isVisible(); },
                         kPatience))
        return false;
    times->timeEdit()->setTime(moment.time());
    QTest::mouseClick(times->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")), Qt::LeftButton);
    // The picker must be gone before returning, or the next call could find this old one and set
    // its time instead.
    return QTest::qWaitFor([&] { return !window->findChild<CvTimePicker *>(); }, kPatience);
}

} // namespace

// One sign-in serves the whole test: the presets, the custom range and the empty range run in turn
// on the same page, each starting from what the last one left.
class TestHomeFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Local moments three hours behind UTC, however the test is started.
        qputenv("TZ", "ART3");
        // The C library picks up a changed TZ through this call. POSIX counts the offset westwards
        // and no daylight rule is given, so 22:00 local is 01:00 UTC of the next day all year
        // round.
        tzset();
        m_standIn = useStandIn(m_environment);
        // A failure here makes Qt Test skip the test functions, so the test below can dereference
        // the optional.
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        QVERIFY2(Database::instance().isOpen(), qPrintable(Database::instance().error()));
    }

    void everyPeriodShowsTheDemoFigures()
    {
        // Declared before the session so that it is destroyed after it: the folder outlives the
        // application that uses it.
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1280, 900);
        HomeWidget *page = signInAsOwner(app);
        QVERIFY(page);
        QCOMPARE(page->session().appState().currentCompany().branch().branchId(), kBranch);

        // Other programs may sell in Casa central meanwhile: a difference that a new request of
        // the same period no longer shows was theirs.
        const auto check = [&](const QString &period, const std::function<QPair<QString, QString>()> &window,
                               const std::function<void()> &again) {
            // Up to three comparisons with a new request between them, so again() runs at most
            // twice. A match returns an empty text. The caller does the asserting, since a failed
            // QVERIFY leaves just the function it stands in.
            for (int attempt = 0;; ++attempt) {
                // Worked out anew on each attempt because the end of a preset moves with the
                // present moment.
                const QPair<QString, QString> bounds = window();
                const Expected expected = normalised(fromDatabase(bounds.first, bounds.second));
                const Expected shown = normalised(fromPage(page));
                if (shown == expected)
                    return QString();
                if (attempt == 2)
                    return period + QStringLiteral("\nshown:\n") + describe(shown) +
                           QStringLiteral("\nexpected:\n") + describe(expected);
                again();
            }
        };

        QStringList nonEmpty;
        for (const HomeModel::Period &period : HomeModel::periods()) {
            // The custom entry has no window until its dates are picked; it is tested after the
            // loop.
            if (period.value == HomeModel::customPeriod)
                continue;
            // The spy exists before the pick, so a change announced during the pick itself is
            // counted too.
            QSignalSpy answered(&app.state(), &CvAppState::changed);
            page->periodRow()->periodDropDown()->pick(period.value);
            QVERIFY(QTest::qWaitFor([&] { return answered.count() > 0; }, kPatience));
            QCOMPARE(page->model()->periodValue(), period.value);
            const QString mismatch = check(
                period.label, [&] { return presetWindow(period.value); },
                [&] { runSync(page->model()->updateMetricsHome()); });
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            // The first card is the paid total, so this notes the periods that had sales. Without
            // it, a demo with no sales would match everywhere and prove nothing.
            if (fromPage(page).cards.first() != QStringLiteral("$0"))
                nonEmpty << period.value;
        }
        // The demo's history tells the periods apart.
        QVERIFY(nonEmpty.contains(QStringLiteral("lifetime")));
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join(u'\n')));

        // A custom range from a late evening six days ago, which is the next day in UTC, to the
        // end of today.
        page->periodRow()->periodDropDown()->pick(HomeModel::customPeriod);
        QTRY_VERIFY(page->periodRow()->showsCustomRange());
        // Switching to the custom range must not leave the last preset's figures standing before a
        // search has been made.
        QCOMPARE(page->amountCards().first()->amountText(), QStringLiteral("$0"));
        const QDateTime from(QDate::currentDate().addDays(-6), QTime(22, 0), Qt::LocalTime);
        const QDateTime to(QDate::currentDate(), QTime(23, 59), Qt::LocalTime);
        // Guards the scenario itself: if the time zone had not taken effect, the range would no
        // longer cross midnight in UTC.
        QVERIFY(from.toUTC().date() != from.date());
        QVERIFY(pick(page, HomeModel::RangeSide::start, from));
        QVERIFY(pick(page, HomeModel::RangeSide::end, to));
        // The click may take a moment to show as loading, so an idle button alone proves nothing;
        // a redraw is awaited as well. The result of the wait is dropped because check() compares
        // the figures afterwards. It also serves as the repeated request there.
        const auto search = [&] {
            QSignalSpy redrawn(page->model(), &HomeModel::changed);
            QTest::mouseClick(page->periodRow()->searchButton(), Qt::LeftButton);
            (void)QTest::qWaitFor(
                [&] { return !page->periodRow()->searchButton()->isLoading() && redrawn.count() > 0; },
                kPatience);
        };
        search();
        // Unlike a preset, these bounds are fixed, so a repeated search asks for exactly the same
        // window.
        const auto customWindow = [&] {
            return QPair<QString, QString>{toBackendUtcText(from), toBackendUtcText(to)};
        };
        QString mismatch = check(QStringLiteral("custom"), customWindow, search);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Two empty sides would also match, so the range must be shown to contain paid orders.
        QVERIFY(fromPage(page).cards.first() != QStringLiteral("$0"));

        // A range with nothing in it: every panel says so, but for the recurrence, whose clients
        // all stayed away.
        const QDateTime emptyFrom(QDate(2001, 1, 1), QTime(10, 0), Qt::LocalTime);
        const QDateTime emptyTo(QDate(2001, 1, 2), QTime(10, 0), Qt::LocalTime);
        QVERIFY(pick(page, HomeModel::RangeSide::start, emptyFrom));
        QVERIFY(pick(page, HomeModel::RangeSide::end, emptyTo));
        search();
        mismatch = check(
            QStringLiteral("empty"),
            [&] {
                return QPair<QString, QString>{toBackendUtcText(emptyFrom), toBackendUtcText(emptyTo)};
            },
            search);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(fromPage(page).cards, (QStringList{"$0", "$0", "$0"}));
        DashboardPanelsWidget *panels = page->panels();
        for (Panel which :
             {Panel::cashRegisters, Panel::topProducts, Panel::paymentMethods, Panel::salesByUser,
              Panel::frequentCustomers, Panel::loyalCustomers, Panel::billing})
            QVERIFY(panels->showsEmptyText(which));
        // This panel has a table and a pie, and fromPage() reads just the table, so the pie is
        // checked here.
        QVERIFY(!panels->showsPie(Panel::paymentMethods));
        QVERIFY(panels->showsPie(Panel::recurrence));
        // The first value counts the clients who returned; with no orders the whole pie belongs to
        // those who stayed away.
        QCOMPARE(panels->pie(Panel::recurrence)->look().values.at(0), 0.0);
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join(u'\n')));
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
};

VELMORA_TEST(TestHomeFlow)
#include "tst_home_flow.moc"

/*
 * Checks, table by table with Qt Test, how an order's state is derived from three backend columns,
 * which actions that state allows, when closing or reopening is enabled, and which filter text a
 * selection of states sends. Orders are built as JSON rows and turned into OrdersStruct by
 * fromMap, so missing and empty columns go through the real conversion. The last test joins the
 * two sides: it derives a row's state with orderState, evaluates the filter text on the same row
 * with matches, a small local reading of the filter language, and fails where the two disagree.
 */
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/util/order_state.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

// Qt Test carries the values of data rows through QVariant, so these column types are declared to
// the metatype system. The macro has to stand at global scope.
Q_DECLARE_METATYPE(OrderState)
Q_DECLARE_METATYPE(OrderActions)
Q_DECLARE_METATYPE(OrderSelection)

namespace {

// One instant serves for paid_at and closing_at alike, so the rows vary whether a time is set, not
// which came first.
const QString kTime = QStringLiteral("2024-03-05T14:07:09.123456+00:00");

// How one column of a backend row is given.
enum class Cell { set, absent, empty, yes, no };

// absent leaves the key out of the row, while empty stores a string without characters, which is
// not JSON null; fromMap gets a different input for the two.
void put(QJsonObject &row, const QString &key, Cell cell)
{
    switch (cell) {
    case Cell::set:
        row.insert(key, kTime);
        break;
    case Cell::empty:
        row.insert(key, QString());
        break;
    case Cell::yes:
        row.insert(key, true);
        break;
    case Cell::no:
        row.insert(key, false);
        break;
    case Cell::absent:
        break;
    }
}

// The names go into the tags of the data rows, where yes and no read as the JSON values that put
// inserts for them.
const char *nameOf(Cell cell)
{
    switch (cell) {
    case Cell::set:
        return "set";
    case Cell::absent:
        return "absent";
    case Cell::empty:
        return "empty";
    case Cell::yes:
        return "true";
    case Cell::no:
        return "false";
    }
    // Reached just for a value outside the enumerators, so that this path returns something too.
    return "";
}

// Callers give canceled as yes, no or absent and the two times as set, absent or empty; put would
// take the other values too, since one enum serves the three columns.
OrdersStruct orderOf(Cell canceled, Cell paidAt, Cell closingAt, double subtotal = 0)
{
    QJsonObject row{{"order_id", "o-1"}, {"order_subtotal", subtotal}};
    put(row, QStringLiteral("order_is_canceled"), canceled);
    put(row, QStringLiteral("paid_at"), paidAt);
    put(row, QStringLiteral("closing_at"), closingAt);
    return OrdersStruct::fromMap(row).value();
}

// Whether a row matches a fragment of the backend's filter language (column=is.null,
// column=not.is.null, column=is.true, column=is.false), with JSON null standing for NULL.
bool matches(const QJsonObject &row, const QString &fragment)
{
    // mid(1) drops the leading &, so "&closing_at=is.null&order_is_canceled=is.false" is read as
    // two pairs. A fragment without pairs gives the loop nothing to test and therefore matches
    // whatever the row holds.
    const QUrlQuery query(fragment.mid(1));
    for (const auto &[column, test] : query.queryItems()) {
        const QJsonValue value = row.value(column);
        // value() gives Undefined for a key the row lacks; that counts as NULL, just like an
        // explicit JSON null.
        const bool isNull = value.isNull() || value.isUndefined();
        bool ok = false;
        // is.true and is.false both demand a real boolean, so a null flag matches neither of them.
        // A test outside these four ends the program, because treating it as a mismatch could hide
        // a change in the fragments.
        if (test == QLatin1String("is.null"))
            ok = isNull;
        else if (test == QLatin1String("not.is.null"))
            ok = !isNull;
        else if (test == QLatin1String("is.true"))
            ok = value.isBool() && value.toBool();
        else if (test == QLatin1String("is.false"))
            ok = value.isBool() && !value.toBool();
        else
            qFatal("filter outside the test's language: %s", qPrintable(test));
        // The pairs are joined by "and": the first one that fails settles the row.
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Qt Test pairs the slots by name: state_data fills the table, then state runs once per row, and
// QFETCH finds a column by the name given to addColumn. A slot and its _data partner have to be
// renamed together.
class TestOrderState final : public QObject
{
    Q_OBJECT

private slots:
    // Every combination of the three deciding columns; the first rule that matches wins.
    void state_data()
    {
        QTest::addColumn<OrdersStruct>("order");
        QTest::addColumn<OrderState>("state");

        using enum Cell;
        using S = OrderState;
        struct Row {
            Cell canceled, paidAt, closingAt;
            S state;
        };
        // The 27 rows are 3 x 3 x 3 combinations. Nine have the flag true and are cancelled
        // whatever the times say. Of the other 18, the six with paid_at set are paid; of the
        // remaining twelve, the four with closing_at set are closed and eight are open. A missing
        // flag gives the same state as false, and an empty time the same as a missing one.
        const Row rows[] = {
            {yes, set, set, S::cancelled},
            {yes, set, absent, S::cancelled},
            {yes, set, empty, S::cancelled},
            {yes, absent, set, S::cancelled},
            {yes, absent, absent, S::cancelled},
            {yes, absent, empty, S::cancelled},
            {yes, empty, set, S::cancelled},
            {yes, empty, absent, S::cancelled},
            {yes, empty, empty, S::cancelled},

            {no, set, set, S::paid},
            {no, set, absent, S::paid},
            {no, set, empty, S::paid},
            {no, absent, set, S::closed},
            {no, absent, absent, S::open},
            {no, absent, empty, S::open},
            {no, empty, set, S::closed},
            {no, empty, absent, S::open},
            {no, empty, empty, S::open},

            {absent, set, set, S::paid},
            {absent, set, absent, S::paid},
            {absent, set, empty, S::paid},
            {absent, absent, set, S::closed},
            {absent, absent, absent, S::open},
            {absent, absent, empty, S::open},
            {absent, empty, set, S::closed},
            {absent, empty, absent, S::open},
            {absent, empty, empty, S::open},
        };
        for (const Row &r : rows) {
            // The tag spells out the combination, such as "canceled true, paid_at set, closing_at
            // absent", so a failure names its row. newRow copies the text, which is why a local
            // that ends with the pass is enough.
            const QByteArray name = QByteArray("canceled ") + nameOf(r.canceled) + ", paid_at " +
                                    nameOf(r.paidAt) + ", closing_at " + nameOf(r.closingAt);
            QTest::newRow(name.constData()) << orderOf(r.canceled, r.paidAt, r.closingAt) << r.state;
        }
    }
    void state()
    {
        QFETCH(OrdersStruct, order);
        QFETCH(OrderState, state);
        QCOMPARE(orderState(order), state);
    }

    void actions_data()
    {
        QTest::addColumn<OrderState>("state");
        QTest::addColumn<bool>("hasItemRows");
        QTest::addColumn<OrderActions>("actions");
        using A = OrderAction;
        // Item rows matter for open and closed orders alone. Without them an open order loses
        // close but keeps cancel, and a closed one loses these four actions together.
        const OrderActions closedActions = A::reopen | A::discounts | A::printControlTicket | A::pay;
        QTest::newRow("open with items") << OrderState::open << true << (A::close | A::cancel);
        // The streamed type has to be that of the column, so a single flag is wrapped in
        // OrderActions; two flags joined with | already have that type.
        QTest::newRow("open without items") << OrderState::open << false << OrderActions(A::cancel);
        QTest::newRow("closed with items") << OrderState::closed << true << closedActions;
        QTest::newRow("closed without items") << OrderState::closed << false << OrderActions();
        QTest::newRow("paid with items") << OrderState::paid << true << OrderActions(A::paidPanel);
        QTest::newRow("paid without items") << OrderState::paid << false << OrderActions(A::paidPanel);
        QTest::newRow("cancelled with items") << OrderState::cancelled << true << OrderActions();
        QTest::newRow("cancelled without items") << OrderState::cancelled << false << OrderActions();
    }
    void actions()
    {
        QFETCH(OrderState, state);
        QFETCH(bool, hasItemRows);
        QFETCH(OrderActions, actions);
        QCOMPARE(orderActions(state, hasItemRows), actions);
    }

    void closeOrReopenEnabled_data()
    {
        QTest::addColumn<OrdersStruct>("order");
        QTest::addColumn<bool>("enabled");
        // One hundredth is enough to enable the button, and the order here is open while the next
        // one is closed: the subtotal decides, not the state.
        QTest::newRow("subtotal above zero") << orderOf(Cell::no, Cell::absent, Cell::absent, 0.01) << true;
        QTest::newRow("closed with a subtotal") << orderOf(Cell::no, Cell::absent, Cell::set, 1500.5) << true;
        // An order whose items were all cancelled still has item rows, but nothing to charge.
        QTest::newRow("subtotal zero") << orderOf(Cell::no, Cell::absent, Cell::set, 0) << false;
        QTest::newRow("negative subtotal") << orderOf(Cell::no, Cell::absent, Cell::absent, -5) << false;
        // Built without a row, so this covers an order that fromMap has not filled.
        QTest::newRow("no subtotal") << OrdersStruct() << false;
    }
    void closeOrReopenEnabled()
    {
        QFETCH(OrdersStruct, order);
        QFETCH(bool, enabled);
        // The leading :: reaches the free function; inside this class the bare name would find the
        // test slot, which takes no argument.
        QCOMPARE(::closeOrReopenEnabled(order), enabled);
    }

    // The state filter's choices, in the order it offers them.
    void filters_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<OrderSelection>("selection");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fragment");
        using O = OrderSelection;
        QTest::newRow("all") << 0 << O::all << "Todos"
                             << "";
        // paid_at is left out here: a paid order keeps its closing time, so closing_at=is.null
        // already shuts it out.
        QTest::newRow("open") << 1 << O::open << "En curso"
                              << "&closing_at=is.null&order_is_canceled=is.false";
        // Here paid_at has to be tested as well, since closing_at is set on paid orders too.
        QTest::newRow("closed") << 2 << O::closed << "Por Cobrar"
                                << "&closing_at=not.is.null&order_is_canceled=is.false&paid_at=is.null";
        QTest::newRow("cancelled") << 3 << O::cancelled << "Canceladas"
                                   << "&order_is_canceled=is.true";
        QTest::newRow("paid") << 4 << O::paid << "Pagados"
                              << "&paid_at=not.is.null&order_is_canceled=is.false";
    }
    void filters()
    {
        QFETCH(int, position);
        QFETCH(OrderSelection, selection);
        QFETCH(QString, label);
        QFETCH(QString, fragment);
        // value() answers a position past the end with a default-built selection, so a list that
        // is too short does not stop the program at this access.
        QCOMPARE(orderStateFilters().value(position), selection);
        // The label comes as an optional, so the expected text is wrapped to give QCOMPARE the
        // same type on both sides.
        QCOMPARE(orderSelectionLabel(selection), std::optional<QString>(label));
        QCOMPARE(orderStatusFragment(selection), fragment);
    }

    void tableFilterHasNoLabel()
    {
        QCOMPARE(orderStatusFragment(OrderSelection::openOrClosed),
                 QStringLiteral("&paid_at=is.null&order_is_canceled=is.false"));
        QVERIFY(!orderSelectionLabel(OrderSelection::openOrClosed));
        // Catches a sixth choice, which the checks of positions 0 to 4 in filters would not
        // notice.
        QCOMPARE(orderStateFilters().size(), 5);
    }

    // On the backend a time is NULL or set and the flag true or false. Over the rows that table
    // and counter orders can have (a paid one keeps its closing time), each fragment must select
    // exactly the orders whose derived state it names.
    void fragmentsSelectTheirStates_data()
    {
        QTest::addColumn<OrderSelection>("selection");
        QTest::addColumn<QList<OrderState>>("states");
        using O = OrderSelection;
        using S = OrderState;
        QTest::newRow("all") << O::all << QList<S>{S::open, S::closed, S::paid, S::cancelled};
        QTest::newRow("open") << O::open << QList<S>{S::open};
        QTest::newRow("closed") << O::closed << QList<S>{S::closed};
        QTest::newRow("cancelled") << O::cancelled << QList<S>{S::cancelled};
        QTest::newRow("paid") << O::paid << QList<S>{S::paid};
        QTest::newRow("open or closed") << O::openOrClosed << QList<S>{S::open, S::closed};
    }
    void fragmentsSelectTheirStates()
    {
        QFETCH(OrderSelection, selection);
        QFETCH(QList<OrderState>, states);
        const QString fragment = orderStatusFragment(selection);
        for (const bool canceled : {true, false}) {
            for (const bool paid : {true, false}) {
                for (const bool closed : {true, false}) {
                    // Leaves six of the eight combinations. An order paid but not closed would
                    // have the state paid, yet the open fragment, which looks at closing_at and
                    // the flag alone, would select it as well.
                    if (paid && !closed)
                        continue;
                    const QJsonObject row{{"order_is_canceled", canceled},
                                          {"paid_at", paid ? QJsonValue(kTime) : QJsonValue()},
                                          {"closing_at", closed ? QJsonValue(kTime) : QJsonValue()}};
                    const OrderState state = orderState(OrdersStruct::fromMap(row).value());
                    // Comparing the two booleans catches both a row selected wrongly and one left
                    // out. With canceled, paid and closed all true the state is cancelled, so the
                    // paid fragment has to reject the row, which it does through
                    // order_is_canceled=is.false.
                    QVERIFY2(matches(row, fragment) == states.contains(state),
                             qPrintable(QStringLiteral("canceled %1, paid %2, closed %3")
                                            .arg(canceled)
                                            .arg(paid)
                                            .arg(closed)));
                }
            }
        }
    }
};

VELMORA_TEST(TestOrderState)
#include "tst_order_state.moc"

// The gateway's one budget for the bodies in memory: bodies take room before they are read and
// give it back when their last holder lets go; those that find none wait in their order, a small
// one passing large ones; large ones never take the part kept for small ones; a body that grows
// takes room at once or not at all, and never past bodies waiting for it.
#include "body_budget.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

using gateway::BodyBudget;
using Room = std::shared_ptr<BodyBudget::Room>;

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
constexpr std::uint64_t kSmall = 64 * kKiB;

// Rooms handed to the bodies that waited for them, by the order they came.
struct Arrivals {
    std::vector<std::pair<int, Room>> rooms;

    BodyBudget::Ready of(int body)
    {
        return [this, body](Room room) { rooms.emplace_back(body, std::move(room)); };
    }
    std::vector<int> bodies() const
    {
        std::vector<int> out;
        for (const auto &[body, room] : rooms)
            out.push_back(body);
        return out;
    }
};

} // namespace

class TestGatewayBodyBudget final : public QObject
{
    Q_OBJECT

private slots:
    // Two large bodies fill the part not kept for small ones: a third waits, and so does a large
    // one after it; a small one comes later still and takes the kept part at once. When the first
    // room goes back the third has it, the fourth then waits for the next; once everything goes
    // back, nothing is held.
    void bodiesWaitInTheirOrderAndSmallOnesPass()
    {
        const std::uint64_t large = 1 * kMiB;
        BodyBudget probe(0, 0, kSmall);
        const std::uint64_t charge = probe.chargeOf(large);
        BodyBudget budget(2 * charge + 2 * kSmall, 2 * kSmall, kSmall);
        Arrivals arrived; // after the budget: its rooms go back before the budget goes

        Room first = budget.take(large, arrived.of(1)).room;
        Room second = budget.take(large, arrived.of(2)).room;
        QVERIFY(first && second);
        const auto third = budget.take(large, arrived.of(3));
        const auto fourth = budget.take(large / 2, arrived.of(4));
        QVERIFY(!third.room && third.ticket != 0);
        QVERIFY(!fourth.room && fourth.ticket != 0);
        Room small = budget.take(kSmall, arrived.of(5)).room;
        QVERIFY2(small, "a small body waited behind large ones");
        QCOMPARE(budget.held(), 2 * charge + kSmall);

        first.reset();
        QCOMPARE(arrived.bodies(), std::vector<int>{3});
        second.reset();
        QCOMPARE(arrived.bodies(), (std::vector<int>{3, 4}));
        QVERIFY(!budget.withdraw(third.ticket));

        small.reset();
        arrived.rooms.clear();
        QCOMPARE(budget.held(), std::uint64_t(0));
    }

    // Large bodies take at most what is not kept for small ones, even when nothing else is held;
    // a body whose charge exceeds that could never be read and is told so at once.
    void largeBodiesLeaveTheKeptPart()
    {
        BodyBudget probe(0, 0, kSmall);
        const std::uint64_t charge = probe.chargeOf(kMiB);
        BodyBudget budget(charge + charge / 2, charge / 2, kSmall);
        Arrivals arrived;

        Room one = budget.take(kMiB, arrived.of(1)).room;
        QVERIFY(one);
        const auto next = budget.take(128 * kKiB, arrived.of(2));
        QVERIFY(!next.room && next.ticket != 0);
        QVERIFY(budget.take(kSmall, {}).room);

        const auto never = budget.take(2 * kMiB, arrived.of(3));
        QVERIFY(!never.room);
        QCOMPARE(never.ticket, std::uint64_t(0));
        QVERIFY(budget.withdraw(next.ticket));
        one.reset();
        QVERIFY(arrived.rooms.empty());
    }

    // The first waiting body withdraws (its wait ended): the one behind it, which fits where the
    // first did not, has its room at once.
    void aWithdrawnBodyHoldsNobodyUp()
    {
        BodyBudget probe(0, 0, kSmall);
        BodyBudget budget(probe.chargeOf(2 * kMiB), 0, kSmall);
        Arrivals arrived;
        Room held = budget.take(kMiB, arrived.of(1)).room;
        QVERIFY(held);
        const auto big = budget.take(2 * kMiB, arrived.of(2));
        const auto modest = budget.take(80 * kKiB, arrived.of(3));
        QVERIFY(big.ticket != 0 && modest.ticket != 0);
        QVERIFY(arrived.rooms.empty());
        QVERIFY(budget.withdraw(big.ticket));
        QCOMPARE(arrived.bodies(), std::vector<int>{3});
    }

    // A chunked body's room grows as it arrives: while small it is charged its length, past the
    // small bound as a large body; growing past the room left, or past a body of its kind that
    // waits, is refused and leaves the room as it was.
    void aGrowingBodyTakesRoomAtOnceOrNotAtAll()
    {
        BodyBudget probe(0, 0, kSmall);
        const std::uint64_t room = probe.chargeOf(kMiB);
        BodyBudget budget(room + kSmall, kSmall, kSmall);
        Arrivals arrived;
        Room growing = budget.take(0, {}).room;
        QVERIFY(growing);
        QVERIFY(budget.grow(*growing, 32 * kKiB));
        QCOMPARE(budget.held(), 32 * kKiB);
        QVERIFY(budget.grow(*growing, kMiB));
        QCOMPARE(budget.held(), room);
        QVERIFY(!budget.grow(*growing, 2 * kMiB));
        QCOMPARE(budget.held(), room);

        Room other = budget.take(kSmall, {}).room;
        QVERIFY(other);
        const auto waiting = budget.take(kSmall, arrived.of(1));
        QVERIFY(waiting.ticket != 0);
        Room second = budget.take(0, {}).room;
        QVERIFY2(!second, "an empty body passed a small one waiting");
        other.reset();
        QCOMPARE(arrived.bodies(), std::vector<int>{1});
        growing.reset();
        arrived.rooms.clear();
        QCOMPARE(budget.held(), std::uint64_t(0));
    }
};

VELMORA_TEST(TestGatewayBodyBudget)
#include "tst_gateway_body_budget.moc"

#include "session/screen_requests.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "support/test_session.h"

#include <QCoroTimer>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Two requests as a dialog would declare them: one with an answer, one without.
struct PickNumberRequest {
    using Result = std::optional<int>;
    QString question;
};

struct ShowNoticeRequest {
    using Result = void;
    QString text;
};

QCoro::Task<std::optional<int>> pick(velmora::test::TestSession &session, QString question)
{
    PickNumberRequest request{.question = std::move(question)};
    co_return co_await session->requests().open(request);
}

QCoro::Task<> notice(velmora::test::TestSession &session, QString text)
{
    ShowNoticeRequest request{.text = std::move(text)};
    co_await session->requests().open(request);
}

} // namespace

class TestScreenRequests final : public QObject
{
    Q_OBJECT

private slots:
    // A test answers from a table: each request is written down and given the row's answer, and
    // a request nobody answers opens nothing and gives an empty result at once.
    void aTableAnswersAndRecords()
    {
        velmora::test::TestSession session;
        QCOMPARE(velmora::test::runSync(pick(session, QStringLiteral("¿Cuántos?"))), std::nullopt);
        velmora::test::runSync(notice(session, QStringLiteral("nadie")));

        QStringList shown;
        {
            velmora::test::ScreenAnswers answers(*session);
            answers.on<PickNumberRequest>(
                [](const auto &r) { return QStringLiteral("pick:") + r.question; },
                [](const auto &r) { return std::optional<int>(int(r.question.size())); });
            answers.on<ShowNoticeRequest>([](const auto &r) { return QStringLiteral("notice:") + r.text; },
                                          [&shown](const auto &r) { shown << r.text; });
            QCOMPARE(velmora::test::runSync(pick(session, QStringLiteral("tres"))), std::optional<int>(4));
            velmora::test::runSync(notice(session, QStringLiteral("Listo")));
            QCOMPARE(answers.opened, (QStringList{"pick:tres", "notice:Listo"}));
            QCOMPARE(shown, QStringList{"Listo"});
        }
        // The table went, and its answers with it.
        QCOMPARE(velmora::test::runSync(pick(session, QStringLiteral("tres"))), std::nullopt);
    }

    // One handler per request: a later one takes the place of the first, and a handler lives as
    // long as its owner. A screen already open when its handler is replaced completes with the
    // answer of the handler that opened it.
    void oneHandlerWhileItsOwnerLives()
    {
        velmora::test::TestSession session;
        ScreenRequests &requests = session->requests();
        auto window = std::make_unique<QObject>();
        QObject other;

        bool closed = false;
        requests.handle<PickNumberRequest>(window.get(),
                                           [&closed](PickNumberRequest) -> QCoro::Task<std::optional<int>> {
                                               while (!closed)
                                                   co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                                               co_return 1;
                                           });
        QVERIFY(requests.handles<PickNumberRequest>());
        QVERIFY(!requests.handles<ShowNoticeRequest>());
        auto first = pick(session, QStringLiteral("primero"));

        requests.handle<PickNumberRequest>(
            &other, [](PickNumberRequest) -> QCoro::Task<std::optional<int>> { co_return 2; });
        QCOMPARE(velmora::test::runSync(pick(session, QStringLiteral("segundo"))), std::optional<int>(2));
        closed = true;
        QCOMPARE(velmora::test::runSync(std::move(first)), std::optional<int>(1));

        // A handler whose owner is gone answers no more.
        requests.handle<PickNumberRequest>(
            window.get(), [](PickNumberRequest) -> QCoro::Task<std::optional<int>> { co_return 3; });
        QCOMPARE(velmora::test::runSync(pick(session, QStringLiteral("tercero"))), std::optional<int>(3));
        window.reset();
        QVERIFY(!requests.handles<PickNumberRequest>());
        QCOMPARE(velmora::test::runSync(pick(session, QStringLiteral("cuarto"))), std::nullopt);
    }
};

VELMORA_TEST(TestScreenRequests)
#include "tst_screen_requests.moc"

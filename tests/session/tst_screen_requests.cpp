#include "session/screen_requests.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "support/test_session.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QProcess>
#include <QRegularExpression>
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
    // A test answers from a table: each request is written down and given the row's answer.
    void aTableAnswersAndRecords()
    {
        velmora::test::TestSession session;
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
        QVERIFY(!session->requests().handles<PickNumberRequest>());
        QVERIFY(!session->requests().handles<ShowNoticeRequest>());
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
    }

    // A request nobody answers is a button that does nothing. A debug build stops on it, naming
    // the request (seen from a run of this test on its own, which opens one); a release build
    // warns, opens nothing and gives an empty result at once.
    void aRequestNobodyAnswersIsLoud()
    {
        velmora::test::TestSession session;
#ifdef QT_NO_DEBUG
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("No screen answers .*PickNumberRequest")));
        QCOMPARE(velmora::test::runSync(pick(session, QStringLiteral("¿Cuántos?"))), std::nullopt);
#else
        if (qEnvironmentVariableIsSet(kOpenUnanswered)) {
            velmora::test::runSync(pick(session, QStringLiteral("¿Cuántos?")));
            QFAIL("the request nobody answers was let through");
        }
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kOpenUnanswered), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("-class"), QStringLiteral("TestScreenRequests"),
                   QStringLiteral("-nocrashhandler"), QStringLiteral("aRequestNobodyAnswersIsLoud")});
        QVERIFY(run.waitForFinished(velmora::test::kPatience));
        const QString output = QString::fromUtf8(run.readAll());
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QVERIFY2(
            output.contains(QStringLiteral("No screen answers (anonymous namespace)::PickNumberRequest")),
            qPrintable(output));
#endif
    }

private:
    // Set for the run of this test on its own that opens the request nobody answers.
    static constexpr const char *kOpenUnanswered = "VELMORA_TEST_OPEN_UNANSWERED";
};

VELMORA_TEST(TestScreenRequests)
#include "tst_screen_requests.moc"

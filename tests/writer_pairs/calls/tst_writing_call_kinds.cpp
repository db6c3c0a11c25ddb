// The pair run's kinds come from the client's writing calls: every call of the catalogue that
// writes (found by sending each through the call layer and reading the method that arrives, not
// from a list of its own) and every write of the file store has its entry in writingCalls(),
// naming the kinds that send it or why none does; and every entry names a writing call that
// exists and kinds the pair run has.
#include "calls/call_fixture.h"
#include "calls/call_table.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "writer_kinds.h"
#include "writing_calls.h"

#include "backend/supabase/storage.h"

#include <QMap>
#include <QSet>
#include <QTest>

using namespace calls_test;

namespace {

bool writes(const QByteArray &method)
{
    return method == "POST" || method == "PATCH" || method == "PUT" || method == "DELETE";
}

} // namespace

class TestWritingCallKinds final : public QObject
{
    Q_OBJECT

    // Each writing call by its name, with the method and path it sent.
    QMap<QString, QString> m_writing;
    // Every call of the catalogue and every write of the store, by name.
    QSet<QString> m_known;

private slots:
    void initTestCase()
    {
        velmora::test::LoopbackServer server;
        velmora::test::ScriptedReply rows;
        rows.body = "[]";
        server.setDefaultReply(rows);
        ApiManager api;
        pointAt(api, server.baseUrl());
        const auto sent = [&](const QString &name) {
            m_known.insert(name);
            QCOMPARE(server.requests().size(), 1);
            const velmora::test::RecordedRequest request = server.lastRequest();
            if (writes(request.method))
                m_writing.insert(name, QString::fromLatin1(request.method + ' ' + request.path()));
            server.clear();
        };
        for (const ExpectedCall &call : callTable()) {
            (void)velmora::test::runSync(call.send(api));
            sent(call.name);
        }
        (void)velmora::test::runSync(uploadSupabaseStorageFile(
            api, SelectedFile{QStringLiteral("c1/logo.png"), QByteArray("\x89PNG"), {}, {}}));
        sent(QStringLiteral("uploadSupabaseStorageFile"));
        (void)velmora::test::runSync(deleteSupabaseFileFromPublicUrl(
            api, storage::publicUrl(api, storage::kBucket, QStringLiteral("c1/logo.png"))));
        sent(QStringLiteral("deleteSupabaseFileFromPublicUrl"));
        // The catalogue is there: a table of no rows would leave nothing to check.
        QVERIFY(m_writing.size() > 50);
    }

    void everyWritingCallNamesItsKindOrWhyNone()
    {
        QMap<QString, const WritingCall *> entries;
        for (const WritingCall &entry : writingCalls())
            entries.insert(entry.call, &entry);
        QStringList missing;
        for (auto it = m_writing.begin(); it != m_writing.end(); ++it) {
            const WritingCall *entry = entries.value(it.key());
            if (!entry)
                missing << QStringLiteral("%1 (%2) has no entry in writingCalls()").arg(it.key(), it.value());
            else if (entry->kinds.isEmpty() && entry->reason.trimmed().isEmpty())
                missing << it.key() + QStringLiteral(" names neither a kind nor why it has none");
            else if (!entry->kinds.isEmpty() && !entry->reason.isEmpty())
                missing << it.key() + QStringLiteral(" names kinds and a reason for none");
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    }

    void everyEntryNamesAWritingCallOnce()
    {
        QStringList wrong;
        QSet<QString> seen;
        for (const WritingCall &entry : writingCalls()) {
            if (seen.contains(entry.call))
                wrong << entry.call + QStringLiteral(" has two entries");
            seen.insert(entry.call);
            if (!m_known.contains(entry.call))
                wrong << entry.call + QStringLiteral(" is no call of the catalogue any more");
            else if (!m_writing.contains(entry.call))
                wrong << entry.call + QStringLiteral(" does not write");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void everyNamedKindIsRun()
    {
        QSet<QString> kinds;
        for (const WriterKind &kind : writerKinds())
            kinds.insert(kind.name);
        QStringList unknown;
        for (const WritingCall &entry : writingCalls())
            for (const QString &kind : entry.kinds)
                if (!kinds.contains(kind))
                    unknown << QStringLiteral("%1 names the kind \"%2\", which the pair run does not have")
                                   .arg(entry.call, kind);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral("; "))));
    }
};

VELMORA_TEST(TestWritingCallKinds)
#include "tst_writing_call_kinds.moc"

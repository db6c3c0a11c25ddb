#pragma once

#include "call_fixture.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"

#include <QString>

#include <memory>

namespace calls_test {

// A loopback server that answers every request with an empty row list, and a call layer pointed
// at it; send() runs one call and hands back the request as it arrived.
class RecordingServer final
{
public:
    RecordingServer()
        : m_server(std::make_unique<velmora::test::LoopbackServer>()), m_api(std::make_unique<ApiManager>())
    {
        velmora::test::ScriptedReply rows;
        rows.body = "[]";
        m_server->setDefaultReply(rows);
        pointAt(*m_api, m_server->baseUrl());
    }

    ApiManager &api() const { return *m_api; }

    velmora::test::RecordedRequest send(QCoro::Task<ApiCallResponse> task)
    {
        m_server->clear();
        m_lastResponse = velmora::test::runSync(std::move(task));
        return m_server->requests().isEmpty() ? velmora::test::RecordedRequest() : m_server->lastRequest();
    }

    const ApiCallResponse &lastResponse() const { return m_lastResponse; }
    QString baseUrl() const { return m_server->baseUrl(); }

    static QString decoded(const QByteArray &raw)
    {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
    }

private:
    std::unique_ptr<velmora::test::LoopbackServer> m_server;
    std::unique_ptr<ApiManager> m_api;
    ApiCallResponse m_lastResponse;
};

} // namespace calls_test

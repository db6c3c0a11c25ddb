#pragma once

#include <QString>

#include <QCoroTask>

// Holder of the hosted-backend client that the file-store functions use. It keeps the address
// and the key it was initialised with; the client's own sign-in handling is not used (every
// request carries the access token of the sign-in state).
class SupaCorvane final
{
public:
    struct Client {
        QString baseUrl;
        QString apiKey;
        bool initialized = false;
    };

    // Takes the environment values as they stand.
    static QCoro::Task<> initialize();
    static SupaCorvane &instance();
    static const Client &client();

private:
    SupaCorvane() = default;

    Client m_client;
};

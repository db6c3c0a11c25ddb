#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;

// The stand-in's database read directly as its owner, from the connection the local_backend
// fixture's status file names: what the rows say, apart from any server function.
class StandInDatabase final
{
public:
    static StandInDatabase &instance();
    ~StandInDatabase();
    StandInDatabase(const StandInDatabase &) = delete;
    StandInDatabase &operator=(const StandInDatabase &) = delete;

    bool isOpen() const;
    QString error() const { return m_error; }
    // The rows of a query as JSON objects; `params` fill $1, $2, ... as texts.
    QJsonArray rows(const QString &query, const QStringList &params = {});

private:
    StandInDatabase();

    PGconn *m_conn = nullptr;
    QString m_error;
};

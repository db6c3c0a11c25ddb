#pragma once

#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;

// A branch of its own in the running stand-in, holding a year of sales, reached through libpq as
// the database's owner.
class BenchBranch final
{
public:
    static const QString branchId;
    static const QString userRoleId;
    static const QString email;
    static const QString password;

    explicit BenchBranch(const QString &conninfo);
    ~BenchBranch();
    BenchBranch(const BenchBranch &) = delete;
    BenchBranch &operator=(const BenchBranch &) = delete;

    bool isOpen() const;
    QString error() const { return m_error; }

    // Makes the branch with `orders` orders spread over the last year, unless it is there.
    bool ensure(int orders);
    int orderCount();

    // Runs a statement; its first column of the first row as text (empty on failure).
    QString run(const QString &sql, const QStringList &params = {});

private:
    bool ensureTotals();

    PGconn *m_conn = nullptr;
    QString m_error;
};

// Stands for the session in the guard check's cases, where the sources' own headers lie, so that
// the check reads its class as it reads the tree's: only what the cases name.
#pragma once

#include <QCoroTask>
#include <QObject>

struct Request
{
};

class ApiManager final : public QObject
{
public:
    QCoro::Task<> send(const Request &);
};

class CustomAuthManager final : public QObject
{
public:
    void forget();
};

struct SyncBook
{
    qint64 lastSync = 0;
};

class CvSession final : public QObject
{
public:
    ApiManager &api() const;
    CustomAuthManager &auth() const;
    SyncBook &syncBook();
    bool signedIn() const;
};

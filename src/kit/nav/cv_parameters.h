#pragma once

#include "kit/nav/transition_info.h"
#include "kit/util/lifetime_guard.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <functional>
#include <optional>

// Turns a parameter's text into a value, asynchronously; no value means it failed.
using CvAsyncParameter = std::function<QCoro::Task<std::optional<QVariant>>(QString)>;

// The parameters of one page build: the navigation's path and query parameters and its
// extras, plus the values produced by the route's asynchronous parameters.
class CvParameters final
{
public:
    CvParameters() = default;
    CvParameters(QMap<QString, QString> pathParameters, QMap<QString, QString> queryParameters,
                 QVariantMap extras, QMap<QString, CvAsyncParameter> asyncParameters = {});

    const QVariantMap &extraMap() const { return m_extras; }
    // Path parameters, then query parameters, then extras; a later source wins.
    QVariantMap allParams() const;
    TransitionInfo transitionInfo() const;

    // The value of a parameter: a resolved asynchronous value first, then the navigation's
    // value as it came (text for path and query parameters, anything for extras). Invalid
    // when the navigation carries no such parameter.
    QVariant getParam(const QString &name) const;

    bool isAsyncParam(const QString &name, const QVariant &value) const;
    bool hasFutures() const;
    // Resolves every asynchronous parameter; true when all of them gave a value. Gone meanwhile,
    // these parameters keep nothing and it gives false.
    QCoro::Task<bool> completeFutures();

private:
    QMap<QString, QString> m_pathParameters;
    QMap<QString, QString> m_queryParameters;
    QVariantMap m_extras;
    QMap<QString, CvAsyncParameter> m_asyncParameters;
    QVariantMap m_futureParamValues;
    LifetimeGuard m_lifetime;
};

/*
 * Merges the parameter sources of a navigation and resolves the texts that have an asynchronous
 * converter. `completeFutures` stores its results apart from the sources, and `getParam` looks
 * there first, so before it has run a caller gets the raw text of such a parameter.
 */
#include "kit/nav/cv_parameters.h"

#include <vector>

CvParameters::CvParameters(QMap<QString, QString> pathParameters, QMap<QString, QString> queryParameters,
                           QVariantMap extras, QMap<QString, CvAsyncParameter> asyncParameters)
    : m_pathParameters(std::move(pathParameters)), m_queryParameters(std::move(queryParameters)),
      m_extras(std::move(extras)), m_asyncParameters(std::move(asyncParameters))
{
}

QVariantMap CvParameters::allParams() const
{
    QVariantMap all;
    for (auto it = m_pathParameters.cbegin(); it != m_pathParameters.cend(); ++it)
        all.insert(it.key(), it.value());
    for (auto it = m_queryParameters.cbegin(); it != m_queryParameters.cend(); ++it)
        all.insert(it.key(), it.value());
    for (auto it = m_extras.cbegin(); it != m_extras.cend(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

TransitionInfo CvParameters::transitionInfo() const
{
    const QVariant info = m_extras.value(QLatin1String(kTransitionInfoKey));
    return info.canConvert<TransitionInfo>() ? info.value<TransitionInfo>() : TransitionInfo::appDefault();
}

QVariant CvParameters::getParam(const QString &name) const
{
    if (m_futureParamValues.contains(name))
        return m_futureParamValues.value(name);
    return allParams().value(name);
}

bool CvParameters::isAsyncParam(const QString &name, const QVariant &value) const
{
    // Only a text is converted: an extra that already carries the finished value, under the same
    // name, passes through untouched.
    return m_asyncParameters.contains(name) && value.typeId() == QMetaType::QString;
}

bool CvParameters::hasFutures() const
{
    const QVariantMap all = allParams();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (isAsyncParam(it.key(), it.value()))
            return true;
    return false;
}

QCoro::Task<bool> CvParameters::completeFutures()
{
    // Taken before the first wait, since these parameters may be destroyed while the coroutine is
    // suspended.
    const LifetimeGuard::Watch alive = m_lifetime.watch();
    // Start every conversion first, then wait for each one. Each runs from a copy of its
    // function that this frame keeps, since what the function captured lives in it.
    const QVariantMap all = allParams();
    std::vector<CvAsyncParameter> converters;
    // The room is reserved up front because a reallocation would move the converters while
    // conversions already started still use what they captured.
    converters.reserve(size_t(all.size()));
    std::vector<std::pair<QString, QCoro::Task<std::optional<QVariant>>>> pending;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!isAsyncParam(it.key(), it.value()))
            continue;
        converters.push_back(m_asyncParameters.value(it.key()));
        pending.emplace_back(it.key(), converters.back()(it.value().toString()));
    }

    bool allSucceeded = true;
    for (auto &[name, task] : pending) {
        try {
            const std::optional<QVariant> value = co_await std::move(task);
            // Checked after each wait and before the members are touched again.
            if (!alive)
                co_return false;
            if (value)
                m_futureParamValues.insert(name, *value);
            else
                allSucceeded = false;
        } catch (...) {
            // A conversion that throws counts as failed, and the remaining ones are still awaited
            // and stored.
            allSucceeded = false;
        }
    }
    co_return allSucceeded;
}

/*
 * Guards a model's life cycle: initState() and dispose() run at most once through init() and
 * maybeDispose(), and changes are reported through one replaceable callback.
 */
#include "corvane/model/corvane_model.h"

CorvaneModel::CorvaneModel(QObject *parent) : QObject(parent) {}

CorvaneModel::~CorvaneModel() = default;

void CorvaneModel::init(QObject *context)
{
    if (m_initialized)
        return;
    initState(context);
    m_initialized = true;
}

CorvaneModel *CorvaneModel::setOnUpdate(std::function<void()> updateCallback, bool updateOnChange)
{
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing.
    m_updateCallback = updateCallback ? std::move(updateCallback) : [] {};
    m_updateOnChange = updateOnChange;
    return this;
}

void CorvaneModel::onUpdate()
{
    if (m_updateOnChange)
        m_updateCallback();
}

void CorvaneModel::updatePage(const std::function<void()> &change)
{
    change();
    m_updateCallback();
}

void CorvaneModel::maybeDispose()
{
    if (m_disposeWithView && !m_disposed) {
        dispose();
        m_disposed = true;
    }
}

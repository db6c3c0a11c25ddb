/*
 * Keeps one untyped handler for each request type and finds it again by that type. Whoever takes a
 * handler from find() must turn it back into the type it was registered with.
 */
#include "session/screen_requests.h"
#include "kit/util/log_categories.h"

#include <QDebug>

#include <cstdlib>
#include <cxxabi.h>

ScreenRequests::ScreenRequests(QObject *parent) : QObject(parent) {}

ScreenRequests::~ScreenRequests() = default;

void ScreenRequests::setHandler(std::type_index type, QObject *owner, std::shared_ptr<const void> handler)
{
    // Registering a type again replaces its handler. The flag records whether an owner was given,
    // so that an owner since destroyed can be told from none at all.
    m_handlers[type] = Entry{owner, owner != nullptr, std::move(handler)};
}

std::shared_ptr<const void> ScreenRequests::find(std::type_index type) const
{
    const auto it = m_handlers.find(type);
    // A handler whose owner has gone counts as missing; one registered without an owner stays
    // valid.
    if (it == m_handlers.end() || (it->second.owned && !it->second.owner))
        return nullptr;
    return it->second.handler;
}

void ScreenRequests::unanswered(std::type_index type)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used. The text is copied into the QString, so the
    // buffer, which the caller must free, can go next.
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : type.name());
    std::free(readable);
#ifdef QT_NO_DEBUG
    qCWarning(lcSession).noquote() << "No screen answers" << name;
#else
    // A request nobody answers is a button that does nothing; a developer's build stops at once,
    // naming it, rather than let it pass unnoticed.
    qFatal("No screen answers %s: the window registers a handler for every request "
           "(src/app_screens.cpp), and a test answers what it opens (ScreenAnswers)",
           qPrintable(name));
#endif
}

/*
 * Puts a static function in place as Qt's message handler and restores the former one on
 * destruction; the list and the former handler are static, so captures must not overlap.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects what is printed to the debug output while it lives.
class MessageCapture final
{
public:
    MessageCapture()
    {
        s_messages.clear();
        s_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture() { qInstallMessageHandler(s_previous); }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList messages() const { return s_messages; }

private:
    // Nothing is passed on to the former handler, so captured messages do not reach the test log.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_messages.append(message);
    }

    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};

/*
 * Connects, drains the pending writes and gathers what the socket sends until it falls silent or
 * closes; the answer is empty if the connection or the process does not finish in time.
 */
#include "raw_client.h"

#include "support/patience.h"

QByteArray rawAnswer(QTcpSocket &socket, QProcess &process)
{
    if (!socket.waitForConnected(5000))
        return {};
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten())
        ;
    QByteArray answer;
    while (socket.waitForReadyRead(10000))
        answer += socket.readAll();
    auto *other = &process;
    if (!other->waitForFinished())
        return {};
    return process.waitForFinished(120000) ? answer : QByteArray();
}

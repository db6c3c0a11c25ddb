#pragma once

#include <QCoreApplication>

namespace velmora::test {

// Delivers everything already queued (posted events, queued signals, timers that are due), so
// that a test can check that nothing further happens without waiting a fixed time.
inline void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace velmora::test

// Stands for the lifetime guard in the guard check's cases: what an object that is no QObject
// hands out for a coroutine to test whether it is still there.
#pragma once

class LifetimeGuard final
{
public:
    class Watch final
    {
    public:
        explicit operator bool() const;
    };

    Watch watch() const;
};

// A co_return of a member whose move is a copy takes nothing from it: each scalar type, however
// declared, in a member coroutine and in a lambda that captures `this`.
#include <QCoroTask>
#include <QObject>

#include <cstddef>
#include <functional>

// Its coroutines each read one scalar member and finish without a co_await. Nothing can destroy
// the object between the start of a body and its read, so no guard is needed.
class CountModel final : public QObject
{
    QCoro::Task<bool> flag();
    QCoro::Task<char> letter();
    QCoro::Task<short> small();
    QCoro::Task<int> count();
    QCoro::Task<long> total();
    QCoro::Task<unsigned> rounds();
    QCoro::Task<signed char> sign();
    QCoro::Task<float> share();
    QCoro::Task<double> ratio();
    QCoro::Task<qreal> scale();
    QCoro::Task<qint64> cents();
    QCoro::Task<quint16> port();
    QCoro::Task<qsizetype> rows();
    QCoro::Task<size_t> bytes();
    QCoro::Task<std::size_t> capacity();
    void start();

    bool m_flag = false;
    char m_letter = 'a';
    short m_small = 0;
    // A const member can only be copied from, whatever the co_return does with it.
    const int m_count = 0;
    // total() gives this out as a long, so its co_return converts as well as copies.
    long long m_total = 0;
    unsigned int m_rounds = 0;
    signed char m_sign = 0;
    float m_share = 0;
    double m_ratio = 0;
    mutable qreal m_scale = 1;
    qint64 m_cents = 0;
    quint16 m_port = 0;
    qsizetype m_rows = 0;
    size_t m_bytes = 0;
    std::size_t m_capacity = 0;
    std::function<QCoro::Task<qint64>()> m_load;
};

// The member keeps its value after the co_return, so calling again gives the same result: letter()
// gives 'a' each time.
QCoro::Task<bool> CountModel::flag() { co_return m_flag; }
QCoro::Task<char> CountModel::letter() { co_return m_letter; }
QCoro::Task<short> CountModel::small() { co_return m_small; }
QCoro::Task<int> CountModel::count() { co_return m_count; }
QCoro::Task<long> CountModel::total() { co_return m_total; }
QCoro::Task<unsigned> CountModel::rounds() { co_return m_rounds; }
QCoro::Task<signed char> CountModel::sign() { co_return m_sign; }
QCoro::Task<float> CountModel::share() { co_return m_share; }
QCoro::Task<double> CountModel::ratio() { co_return m_ratio; }
QCoro::Task<qreal> CountModel::scale() { co_return m_scale; }
QCoro::Task<qint64> CountModel::cents() { co_return m_cents; }
QCoro::Task<quint16> CountModel::port() { co_return m_port; }
QCoro::Task<qsizetype> CountModel::rows() { co_return m_rows; }
QCoro::Task<size_t> CountModel::bytes() { co_return m_bytes; }
QCoro::Task<std::size_t> CountModel::capacity() { co_return m_capacity; }

void CountModel::start()
{
    // The closure holds the captured `this` and the coroutine reads it from there. m_load keeps
    // that closure, so it must not be replaced or emptied while a call is still running.
    m_load = [this]() -> QCoro::Task<qint64> { co_return m_cents; };
}

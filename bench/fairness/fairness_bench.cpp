// Another company's requests while one client attacks the gateway. Each attack is sent by one
// account, or by one address where it needs no account, as 200 requests at once from 127.0.0.2
// (the last three by several accounts of one person, or from other addresses as they say),
// while the demo's second company, "Café del Puerto" (its owner, from 127.0.0.1, each request on a
// connection of its own), reads its latest orders and sells at its counter, twenty of each a
// second at a steady pace whether the earlier ones are answered or not (200 of a kind waiting at
// most), as tills send them, so that a stall shows in every request sent while it lasts. An
// attack that is over in less than 10 s is sent again until 10 s have passed. The attacks, in the
// order they are sent:
//   held order      PATCHes of one order whose row the owner holds in the database for 6 s (the
//                   waiter)
//   sub-orders      sub-orders of 4,000 items, each into an open order of its own (the waiter)
//   ilike reads     reads of orders with 1,000 `ilike` conditions, Casa central holding 100,000
//                   orders more (the waiter)
//   closing         a closing of 64,000 rows of a count, with 199 sales into its register waiting
//                   on its turn (the cashier)
//   sign-ins        sign-ins with a wrong password, anonymous (the address), into an account whose
//                   password is hashed as a new account's is
//   idle            1,000 idle connections from the address, held for 10 s
//   order lists     lists of 16,000 new orders (the waiter)
//   small values    bodies of 9.8 MB of small JSON values (the waiter)
//   slow bodies     88 bodies of 9.9 MB sent in some 15 s each, 8 from each of five accounts of one
//                   person (each also a waiter in Casa central) and 8 from each of six addresses
//                   without an account, one of them the other company's own, 127.0.0.1
//   long reads      the reads of "ilike reads", 16 from each of the same five accounts: each holds
//                   its share of the workers for as long as the statement limit lets a read run
//   sign-ins here   the sign-ins of "sign-ins", sent from the other company's own address: an
//                   anonymous caller and a signed-in one behind one address
// and first none, for 10 s, for comparison. Per attack: the other company's reads and sales (p50,
// p99, the slowest, those that failed), the attacker's answers by status and when the last came,
// and the gateway's peak resident memory while the attack lasted (VmHWM, reset at its start).
//
//   build/bench/fairness/fairness_bench [attack ...]    (names as above; all when none is given)
//
// It starts a private seeded stand-in of its own and stops it at the end. VELMORA_BENCH_GATEWAY
// names another gateway executable to measure on the same schema (a build of the tree before a
// change). Goals: the other company's p99 under 100 ms in every attack, and the gateway's peak
// resident memory under 512 MB. A gateway whose memory passes 6 GB is stopped (the machine is
// shared), and the attacks after it are not sent.

#include "database.h"
#include "private_stand_in.h"
#include "test_backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using velmora::test::TestBackend;

namespace {

using Clock = std::chrono::steady_clock;
using Text = std::shared_ptr<const std::string>;

constexpr int kAtOnce = 200;
constexpr const char *kAttacker = "127.0.0.2";
constexpr const char *kOther = "127.0.0.1";
constexpr long kGoalKiB = 512L * 1024;
constexpr long kSafetyKiB = 6L * 1024 * 1024;
constexpr double kGoalMs = 100;
// The other company sends a read and a sale every 50 ms; an attack lasts at least 10 s.
constexpr std::chrono::milliseconds kPace{50};
constexpr std::chrono::seconds kLeast{10};
// At most this many of one kind of its requests wait at once; past that it sends no more until
// one is answered, and counts each it left out as failed.
constexpr int kMostWaiting = 200;
// A slow sender's body goes a piece every pace: 9.9 MB in some 15 s.
constexpr std::size_t kSlowPiece = 64 * 1024;
constexpr std::chrono::milliseconds kSlowPace{100};

const QString kCentral = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kPuerto = QStringLiteral("b0000000-0000-4000-8000-000000000003");
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kOtherCompany = QStringLiteral("c0000000-0000-4000-8000-000000000002");
const std::string kWaiterRole = "e0000000-0000-4000-8000-000000000003";
const std::string kCashierRole = "e0000000-0000-4000-8000-000000000004";
const std::string kOtherOwnerRole = "e0000000-0000-4000-8000-000000000006";

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string one(const QString &query, const QStringList &params = {})
{
    return Database::instance().value(query, params).toString().toStdString();
}

std::string compact(const QJsonValue &value)
{
    return (value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()))
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// The sockets of an attack under way, which the memory watch cuts when the gateway grows past
// the safety bound.
class Sockets final
{
public:
    void add(int fd)
    {
        std::lock_guard lock(m_mutex);
        m_open.insert(fd);
    }
    void remove(int fd)
    {
        std::lock_guard lock(m_mutex);
        m_open.erase(fd);
    }
    void cutAll()
    {
        std::lock_guard lock(m_mutex);
        for (const int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }

private:
    std::mutex m_mutex;
    std::set<int> m_open;
};

// A connection to the gateway from the given local address (any 127.x.y.z reaches it), or -1.
int connectFrom(int port, const char *from, int timeoutSeconds)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    const timeval timeout{timeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr *>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Answer {
    int status = -1; // -1: no answer (refused, cut, or none in time)
    std::string body;
};

// Sends the request on the connection and reads the answer to the end of the connection (the
// requests ask for it to close). A body the gateway stops reading (a refusal) may still be
// followed by its answer. A slow sender sends its head at once and its body a piece at a time.
Answer talk(int fd, const std::string &request, bool slow = false)
{
    Answer answer;
    std::size_t sent = 0;
    const std::size_t head = request.find("\r\n\r\n") + 4;
    while (sent < request.size()) {
        const std::size_t piece = !slow         ? request.size() - sent
                                  : sent < head ? head - sent
                                                : std::min(kSlowPiece, request.size() - sent);
        const ssize_t n = ::send(fd, request.data() + sent, piece, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
        if (slow && sent > head)
            std::this_thread::sleep_for(kSlowPace);
    }
    std::string in;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        in.append(chunk, static_cast<std::size_t>(n));
    }
    if (in.rfind("HTTP/1.1 ", 0) == 0 && in.size() >= 12)
        answer.status = std::atoi(in.substr(9, 3).c_str());
    const auto headEnd = in.find("\r\n\r\n");
    if (headEnd != std::string::npos)
        answer.body = in.substr(headEnd + 4);
    return answer;
}

std::string request(const char *method, const std::string &target, const std::string &body,
                    const std::string &token, const std::string &role)
{
    std::string text =
        std::string(method) + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    text += "apikey: " + TestBackend::instance().anonKey.toStdString() + "\r\n";
    if (!token.empty())
        text += "Authorization: Bearer " + token + "\r\n";
    if (!role.empty())
        text += "user_role_id: " + role + "\r\n";
    text += "Content-Type: application/json\r\nPrefer: return=representation\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n";
    return text + body;
}

int port()
{
    return QUrl(TestBackend::instance().apiUrl).port();
}

// One request answered on a connection of its own from the other company's address.
Answer send(const std::string &text)
{
    const int fd = connectFrom(port(), kOther, 60);
    if (fd < 0)
        return {};
    const Answer answer = talk(fd, text);
    ::close(fd);
    return answer;
}

struct Figures {
    std::size_t count = 0;
    int failed = 0;
    double p50 = 0, p99 = 0, max = 0;
};

// One kind of the other company's requests, sent at a steady pace as its tills send them: a new
// one every `every`, each on a thread of its own, whether the earlier ones have been answered or
// not (up to kMostWaiting), so that a stall of the gateway shows in every request sent while it
// lasts.
class Stream final
{
public:
    Stream(std::chrono::milliseconds every, std::string text) : m_text(std::move(text))
    {
        m_pacer = std::thread([this, every] {
            auto next = Clock::now();
            while (!m_stop) {
                bool room = false;
                {
                    std::lock_guard lock(m_mutex);
                    room = m_inFlight < kMostWaiting;
                    if (room)
                        ++m_inFlight;
                    else
                        ++m_failed;
                }
                if (room)
                    std::thread([this] { sendOne(); }).detach();
                next += every;
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~Stream() { stop(); }

    // No more requests; returns once those sent are answered.
    void stop()
    {
        m_stop = true;
        if (m_pacer.joinable())
            m_pacer.join();
        std::unique_lock lock(m_mutex);
        m_answered.wait(lock, [this] { return m_inFlight == 0; });
    }

    Figures figures() const
    {
        std::lock_guard lock(m_mutex);
        Figures f;
        std::vector<double> times = m_times;
        std::sort(times.begin(), times.end());
        f.count = times.size();
        f.failed = m_failed;
        const auto at = [&](double share) {
            return times.empty() ? 0.0
                                 : times.at(std::min(times.size() - 1, std::size_t(share * times.size())));
        };
        f.p50 = at(0.5);
        f.p99 = at(0.99);
        f.max = times.empty() ? 0.0 : times.back();
        return f;
    }
    std::string firstFailure() const
    {
        std::lock_guard lock(m_mutex);
        return m_firstFailure;
    }

private:
    void sendOne()
    {
        const auto start = Clock::now();
        const Answer answer = send(m_text);
        const double ms = msSince(start);
        std::lock_guard lock(m_mutex);
        m_times.push_back(ms);
        if (answer.status < 200 || answer.status >= 300) {
            ++m_failed;
            if (m_firstFailure.empty())
                m_firstFailure = std::to_string(answer.status) + ' ' + answer.body.substr(0, 160);
        }
        if (--m_inFlight == 0)
            m_answered.notify_all();
    }

    std::string m_text;
    std::atomic<bool> m_stop{false};
    std::thread m_pacer;
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    int m_inFlight = 0;
    std::vector<double> m_times;
    int m_failed = 0;
    std::string m_firstFailure;
};

long statusKiB(pid_t pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The gateway's resident memory from the start of an attack: its peak (VmHWM, reset at the start,
// and sampled VmRSS where the reset is not allowed). Past the safety bound, the attack's sockets
// are cut and the gateway is stopped.
class MemoryWatch final
{
public:
    MemoryWatch(pid_t pid, Sockets &sockets) : m_pid(pid), m_startKiB(statusKiB(pid, "VmRSS:"))
    {
        QFile reset(QStringLiteral("/proc/%1/clear_refs").arg(pid));
        m_reset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        m_thread = std::thread([this, &sockets] {
            while (!m_stop) {
                const long rss = statusKiB(m_pid, "VmRSS:");
                m_sampled = std::max(m_sampled.load(), rss);
                if (rss > kSafetyKiB && !m_stopped) {
                    m_stopped = true;
                    sockets.cutAll();
                    ::kill(m_pid, SIGKILL);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~MemoryWatch() { finish(); }

    void finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    long peakKiB() const
    {
        return std::max(m_sampled.load(), m_reset && !m_stopped ? statusKiB(m_pid, "VmHWM:") : -1L);
    }
    bool stopped() const { return m_stopped; }
    long startKiB() const { return m_startKiB; }

private:
    pid_t m_pid;
    long m_startKiB;
    bool m_reset = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<long> m_sampled{0};
    std::thread m_thread;
};

struct Outcome {
    std::map<int, int> statuses; // -1: no answer
    double lastMs = 0;
    std::string note;
};

// One request of an attack: its text, the address it comes from, and whether its body is sent
// slowly.
struct Shot {
    Text text;
    const char *from = kAttacker;
    bool slow = false;
};

// The requests sent at once, each on a connection of its own from its address: all connect
// first, then all send.
Outcome fireShots(const std::vector<Shot> &shots, Sockets &sockets)
{
    Outcome outcome;
    std::mutex mutex;
    std::latch connected(static_cast<std::ptrdiff_t>(shots.size()));
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (const Shot &shot : shots) {
        threads.emplace_back([&, shot] {
            const int fd = connectFrom(port(), shot.from, 180);
            if (fd >= 0)
                sockets.add(fd);
            connected.arrive_and_wait();
            const Answer answer = fd >= 0 ? talk(fd, *shot.text, shot.slow) : Answer();
            if (fd >= 0) {
                sockets.remove(fd);
                ::close(fd);
            }
            std::lock_guard lock(mutex);
            ++outcome.statuses[answer.status];
            outcome.lastMs = std::max(outcome.lastMs, msSince(start));
            if (outcome.note.empty() && answer.status >= 400)
                outcome.note = std::to_string(answer.status) + ' ' + answer.body.substr(0, 140);
        });
    }
    for (auto &t : threads)
        t.join();
    return outcome;
}

// The requests sent at once from the attacker's address.
Outcome fireAtOnce(const std::vector<Text> &requests, Sockets &sockets)
{
    std::vector<Shot> shots;
    for (const Text &text : requests)
        shots.push_back({text});
    return fireShots(shots, sockets);
}

struct Row {
    std::string attack;
    Figures reads, sales;
    long peakKiB = 0;
    bool stopped = false;
};

void printFigures(const char *what, const Figures &f)
{
    std::printf("  %-24s %7zu %7d %9.1f %9.1f %9.1f\n", what, f.count, f.failed, f.p50, f.p99, f.max);
}

// The data the attacks need, made once through the interface or, for what no request may do, as
// the database's owner.
struct Setup {
    std::string waiter, cashier, otherOwner; // access tokens
    std::string centralCounter, centralSimple, centralRegister, cash;
    std::vector<std::string> variants;
    std::string readRequest, saleRequest;
    std::string signUpEmail;
    // One person's other accounts (access tokens), each given a waiter's role in Casa central
    // (its id beside it), as an owner who signed them up and invited them would.
    std::vector<std::pair<std::string, std::string>> accounts;
};

// Signs up `count` accounts and gives each a waiter's role in Casa central, as the database's
// owner (what an owner's invitation and its acceptance would write); false when one fails.
bool signUpAccounts(Setup &s, int count)
{
    for (int i = 1; i <= count; ++i) {
        const QJsonObject session = TestBackend::instance().signUp(QStringLiteral("fairness-many")).object();
        const QString token = session.value(QStringLiteral("access_token")).toString();
        const QJsonObject user = session.value(QStringLiteral("user")).toObject();
        const QString id = user.value(QStringLiteral("id")).toString();
        const QString role = QStringLiteral("e1000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        if (token.isEmpty() ||
            Database::instance()
                .rows(QStringLiteral("insert into \"USERS\" (user_id, user_name, user_surname, email) values "
                                     "($1::uuid, 'Cuenta', $2, $3) returning user_id"),
                      {id, QString::number(i), user.value(QStringLiteral("email")).toString()})
                .isEmpty() ||
            Database::instance()
                .rows(QStringLiteral(
                          "insert into \"USER_ROLES\" (user_role_id, role_id, user_id, branch_id) values "
                          "($1::uuid, 'a0000000-0000-4000-8000-000000000002', $2::uuid, $3::uuid) "
                          "returning user_role_id"),
                      {role, id, kCentral})
                .isEmpty())
            return false;
        s.accounts.emplace_back(token.toStdString(), role.toStdString());
    }
    return true;
}

// New open orders at Casa central's counter, in requests of as many as the stand-in takes in one
// (SCHEMA.md, "Rows of one request").
std::vector<std::string> createOrders(const Setup &s, int count)
{
    constexpr int kRowsOfOneRequest = 10;
    std::vector<std::string> ids;
    for (int made = 0; made < count; made += kRowsOfOneRequest) {
        QJsonArray orders;
        for (int i = made; i < std::min(count, made + kRowsOfOneRequest); ++i)
            orders.append(QJsonObject{{QStringLiteral("cutlery"), 1},
                                      {QStringLiteral("sector_id"), QString::fromStdString(s.centralCounter)},
                                      {QStringLiteral("branch_id"), kCentral},
                                      {QStringLiteral("created_by"), QString::fromStdString(kWaiterRole)}});
        const Answer answer =
            send(request("POST", "/rest/v1/ORDERS", compact(orders), s.waiter, kWaiterRole));
        const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).array();
        for (const QJsonValue &row : rows)
            ids.push_back(row[QStringLiteral("order_id")].toString().toStdString());
        if (rows.size() != orders.size()) {
            std::fprintf(stderr, "new orders answered %d: %s\n", answer.status,
                         answer.body.substr(0, 300).c_str());
            break;
        }
    }
    return ids;
}

std::string simpleSale(const std::string &sector, const std::string &cashRegister, const std::string &cash)
{
    return compact(QJsonObject{
        {QStringLiteral("p_order_payment_methods"),
         QJsonArray{QJsonObject{{QStringLiteral("payment_method_id"), QString::fromStdString(cash)},
                                {QStringLiteral("order_payment_method_amount"), 1000}}}},
        {QStringLiteral("p_cash_register_id"), QString::fromStdString(cashRegister)},
        {QStringLiteral("p_sector_id"), QString::fromStdString(sector)},
        {QStringLiteral("p_client_id"), QStringLiteral("null")},
        {QStringLiteral("p_discount_to_apply"), QJsonValue()},
        {QStringLiteral("p_total"), 1000}});
}

std::vector<Text> same(const std::string &text, int count = kAtOnce)
{
    return std::vector<Text>(static_cast<std::size_t>(count), std::make_shared<const std::string>(text));
}

// The database's owner holds a row for some seconds in a connection of its own, as an owner's
// open statement does.
class RowHolder final
{
public:
    bool hold(const std::string &orderId)
    {
        QString error;
        m_conn = Database::connect(error);
        if (!m_conn)
            return false;
        PQclear(PQexec(m_conn, "begin"));
        const char *params[] = {orderId.c_str()};
        PGresult *locked =
            PQexecParams(m_conn, "select 1 from \"ORDERS\" where order_id = $1::uuid for update", 1, nullptr,
                         params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(locked) == PGRES_TUPLES_OK && PQntuples(locked) == 1;
        PQclear(locked);
        return ok;
    }
    void releaseAfter(std::chrono::seconds hold)
    {
        m_thread = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            PQclear(PQexec(m_conn, "commit"));
        });
    }
    ~RowHolder()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_conn)
            PQfinish(m_conn);
    }

private:
    PGconn *m_conn = nullptr;
    std::thread m_thread;
};

// Casa central made large: 100,000 orders more, written as they stand (no order rules, which would
// take minutes), each with a comment.
bool enlargeCentral(const Setup &s)
{
    return Database::instance().exec(
        QStringLiteral(R"sql(
set session_replication_role = replica;
insert into "ORDERS" (created_by, sector_id, branch_id, order_number, order_comment)
    select '%1'::uuid, '%2'::uuid, '%3'::uuid, 1000000 + g, 'Pedido de prueba número ' || g
      from generate_series(1, 100000) g;
set session_replication_role = origin;
analyze "ORDERS";
)sql")
            .arg(QString::fromStdString(kWaiterRole), QString::fromStdString(s.centralCounter), kCentral));
}

std::string openCount(const Setup &s)
{
    const std::string open = one(QStringLiteral("select cash_count_id::text from \"CASH_COUNTS\" where "
                                                "cash_register_id = $1::uuid and closed_at is null"),
                                 {QString::fromStdString(s.centralRegister)});
    if (!open.empty())
        return open;
    const Answer answer = send(request(
        "POST", "/rest/v1/CASH_COUNTS",
        compact(QJsonObject{{QStringLiteral("cash_register_id"), QString::fromStdString(s.centralRegister)},
                            {QStringLiteral("initial_amount"), 100},
                            {QStringLiteral("initial_comment"), QStringLiteral("Apertura")},
                            {QStringLiteral("created_by"), QString::fromStdString(kCashierRole)}}),
        s.cashier, kCashierRole));
    return QJsonDocument::fromJson(QByteArray::fromStdString(answer.body))
        .array()
        .at(0)[QStringLiteral("cash_count_id")]
        .toString()
        .toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<std::string> all = {"none",         "held order",  "sub-orders", "ilike reads",
                                          "closing",      "sign-ins",    "idle",       "order lists",
                                          "small values", "slow bodies", "long reads", "sign-ins here"};
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i)
        chosen.push_back(argv[i]);
    for (const std::string &name : chosen)
        if (std::find(all.begin(), all.end(), name) == all.end()) {
            std::fprintf(stderr, "no attack named \"%s\"\n", name.c_str());
            return 2;
        }
    if (chosen.empty())
        chosen = all;

    PrivateStandIn standIn;
    if (!standIn.start())
        return 1;
    const TestBackend &backend = TestBackend::instance();
    QFile pidFile(backend.dataDir + QStringLiteral("/gateway.pid"));
    const pid_t gatewayPid =
        pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readAll().trimmed().toInt()) : -1;

    Setup s;
    s.waiter = backend.signIn(QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024")).toStdString();
    s.cashier =
        backend.signIn(QStringLiteral("cajera@velmora.test"), QStringLiteral("Cajera-2024")).toStdString();
    s.otherOwner =
        backend.signIn(QStringLiteral("otra.duena@velmora.test"), QStringLiteral("Otra-2024")).toStdString();
    s.signUpEmail = backend.signUp(QStringLiteral("fairness"))
                        .object()
                        .value(QStringLiteral("user"))
                        .toObject()
                        .value(QStringLiteral("email"))
                        .toString()
                        .toStdString();
    if (s.waiter.empty() || s.cashier.empty() || s.otherOwner.empty() || s.signUpEmail.empty() ||
        gatewayPid <= 0 || !Database::instance().isOpen() || !signUpAccounts(s, 5)) {
        std::fprintf(stderr,
                     "the demo accounts could not sign in, the gateway or the database is not there: %s\n",
                     qPrintable(Database::instance().error()));
        return 1;
    }
    const auto sector = [](const QString &branch, const char *kind) {
        return one(QStringLiteral("select sector_id::text from \"SECTORS\" where branch_id = $1::uuid and ") +
                       QLatin1String(kind),
                   {branch});
    };
    const auto firstRegister = [](const std::string &sectorId) {
        return one(QStringLiteral("select cash_register_id::text from \"CASH_REGISTERS\" where sector_id = "
                                  "$1::uuid order by cash_register_name limit 1"),
                   {QString::fromStdString(sectorId)});
    };
    const auto cashOf = [](const QString &company) {
        return one(
            QStringLiteral("select payment_method_id::text from \"PAYMENT_METHODS\" where company_id = "
                           "$1::uuid and payment_method_name = 'Efectivo'"),
            {company});
    };
    s.centralCounter = sector(kCentral, "is_counter");
    s.centralSimple = sector(kCentral, "is_simple");
    s.centralRegister = firstRegister(s.centralSimple);
    s.cash = cashOf(kCompany);
    for (const QJsonValue &row : Database::instance().rows(
             QStringLiteral(
                 "select v.product_variant_id::text as id from \"PRODUCT_VARIANTS\" v join \"PRODUCTS\" p "
                 "using (product_id) where p.branch_id = $1::uuid and v.is_active and p.is_active"),
             {kCentral}))
        s.variants.push_back(row[QStringLiteral("id")].toString().toStdString());
    const std::string puertoSimple = sector(kPuerto, "is_simple");
    s.readRequest = request("GET",
                            "/rest/v1/ORDERS?select=order_id,order_number,total,created_at&branch_id=eq." +
                                kPuerto.toStdString() + "&order=created_at.desc&limit=20",
                            {}, s.otherOwner, kOtherOwnerRole);
    s.saleRequest = request("POST", "/rest/v1/rpc/fn_create_order_simple",
                            simpleSale(puertoSimple, firstRegister(puertoSimple), cashOf(kOtherCompany)),
                            s.otherOwner, kOtherOwnerRole);
    for (const std::string *text : {&s.readRequest, &s.saleRequest}) {
        const Answer answer = send(*text);
        if (answer.status < 200 || answer.status >= 300) {
            std::fprintf(stderr, "the other company's request was refused: %d %s\n", answer.status,
                         answer.body.c_str());
            return 1;
        }
    }
    if (s.variants.empty() || s.centralRegister.empty() || s.cash.empty()) {
        std::fprintf(stderr,
                     "the demo data lacks Casa central's menu, simple-sales register or cash method\n");
        return 1;
    }
    std::printf("Gateway: %s\n\n",
                qPrintable(qEnvironmentVariable("VELMORA_BENCH_GATEWAY", QStringLiteral("the build's"))));

    // One round of each attack: what it needs first, then its requests at once.
    const auto fire = [](std::vector<Text> requests) {
        return [requests = std::move(requests)](Sockets &sockets) { return fireAtOnce(requests, sockets); };
    };
    std::map<std::string, std::pair<std::string, std::function<Outcome(Sockets &)>>> attacks;
    attacks["none"] = {"no attack", [](Sockets &) {
                           std::this_thread::sleep_for(kLeast);
                           return Outcome();
                       }};
    attacks["held order"] = {
        "200 PATCHes of one order whose row the owner holds for 6 s (the waiter)", [&](Sockets &sockets) {
            const auto order = createOrders(s, 1);
            RowHolder holder;
            if (order.empty() || !holder.hold(order.front()))
                return Outcome{{}, 0, "the order could not be made or held"};
            holder.releaseAfter(std::chrono::seconds(6));
            return fireAtOnce(
                same(request("PATCH", "/rest/v1/ORDERS?order_id=eq." + order.front(),
                             R"({"order_comment":"Mesa de la ventana"})", s.waiter, kWaiterRole)),
                sockets);
        }};
    QJsonArray items;
    for (int i = 0; i < 4000; ++i)
        items.append(QJsonObject{
            {QStringLiteral("product_variant_id"), QString::fromStdString(s.variants[i % s.variants.size()])},
            {QStringLiteral("quantity"), 1}});
    const std::string itemsText = compact(items);
    attacks["sub-orders"] = {"200 sub-orders of 4,000 items, each into an open order of its own (the waiter)",
                             [&](Sockets &sockets) {
                                 std::vector<Text> requests;
                                 for (const std::string &order : createOrders(s, kAtOnce))
                                     requests.push_back(std::make_shared<const std::string>(request(
                                         "POST", "/rest/v1/rpc/fn_create_sub_order_and_sub_order_items",
                                         "{\"p_order_id\":\"" + order +
                                             "\",\"p_comment\":\"\",\"p_sub_order_items\":" + itemsText + "}",
                                         s.waiter, kWaiterRole)));
                                 return fireAtOnce(requests, sockets);
                             }};
    std::string ilike = "/rest/v1/ORDERS?select=order_id&or=(";
    for (int i = 0; i < 1000; ++i)
        ilike += (i ? ",order_comment.ilike.*x" : "order_comment.ilike.*x") + std::to_string(i) + "y*";
    attacks["ilike reads"] = {
        "200 reads of orders with 1,000 ilike conditions, Casa central with 100,000 orders more (the waiter)",
        fire(same(request("GET", ilike + ")", {}, s.waiter, kWaiterRole)))};
    QJsonArray rowsOfClosing;
    for (int i = 0; i < 64000; ++i)
        rowsOfClosing.append(
            QJsonObject{{QStringLiteral("payment_method_id"), QString::fromStdString(s.cash)},
                        {QStringLiteral("payment_method_amount"), 1}});
    const std::string closingRows = compact(rowsOfClosing);
    attacks["closing"] = {
        "a closing of 64,000 rows of a count and 199 sales into its register (the cashier)",
        [&](Sockets &sockets) {
            const std::string count = openCount(s);
            if (count.empty())
                return Outcome{{}, 0, "no count could be opened on Casa central's simple-sales register"};
            std::vector<Text> requests =
                same(request("POST", "/rest/v1/rpc/fn_create_order_simple",
                             simpleSale(s.centralSimple, s.centralRegister, s.cash), s.cashier, kCashierRole),
                     kAtOnce - 1);
            requests.insert(requests.begin(),
                            std::make_shared<const std::string>(request(
                                "POST", "/rest/v1/rpc/fn_close_cash_count",
                                "{\"p_cash_count_payment_methods\":" + closingRows + ",\"p_closed_by\":\"" +
                                    kCashierRole + "\",\"p_final_commnet\":\"\",\"p_cash_count_id\":\"" +
                                    count + "\",\"p_total_system\":0}",
                                s.cashier, kCashierRole)));
            return fireAtOnce(requests, sockets);
        }};
    attacks["sign-ins"] = {
        "200 anonymous sign-ins with a wrong password (the address)",
        fire(
            same(request("POST", "/auth/v1/token?grant_type=password",
                         compact(QJsonObject{{QStringLiteral("email"), QString::fromStdString(s.signUpEmail)},
                                             {QStringLiteral("password"), QStringLiteral("no-es-esta")}}),
                         {}, {})))};
    attacks["idle"] = {"1,000 idle connections from the address, held for 10 s", [](Sockets &) {
                           std::vector<int> idle;
                           for (int i = 0; i < 1000; ++i) {
                               const int fd = connectFrom(port(), kAttacker, 1);
                               if (fd >= 0)
                                   idle.push_back(fd);
                           }
                           std::this_thread::sleep_for(std::chrono::seconds(10));
                           // Those the gateway kept are still open and silent; the others it has closed.
                           int kept = 0;
                           for (const int fd : idle) {
                               char byte;
                               const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
                               kept += n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 1 : 0;
                               ::close(fd);
                           }
                           return Outcome{{},
                                          0,
                                          std::to_string(idle.size()) + " connected, " +
                                              std::to_string(kept) + " kept open by the gateway for 10 s"};
                       }};
    QJsonArray orders;
    for (int i = 0; i < 16000; ++i)
        orders.append(QJsonObject{{QStringLiteral("cutlery"), 1},
                                  {QStringLiteral("sector_id"), QString::fromStdString(s.centralCounter)},
                                  {QStringLiteral("branch_id"), kCentral},
                                  {QStringLiteral("created_by"), QString::fromStdString(kWaiterRole)}});
    attacks["order lists"] = {
        "200 lists of 16,000 new orders (the waiter)",
        fire(same(request("POST", "/rest/v1/ORDERS", compact(orders), s.waiter, kWaiterRole)))};
    std::string values = "[0";
    values.reserve(9800000);
    while (values.size() < 9800000 - 2)
        values += ",0";
    values += "]";
    const auto valuesOrder = createOrders(s, 1);
    attacks["small values"] = {
        "200 bodies of 9.8 MB of small JSON values (the waiter)",
        fire(same(request("POST", "/rest/v1/rpc/fn_create_sub_order_and_sub_order_items",
                          "{\"p_order_id\":\"" + (valuesOrder.empty() ? std::string() : valuesOrder.front()) +
                              "\",\"p_comment\":\"\",\"p_sub_order_items\":" + values + "}",
                          s.waiter, kWaiterRole)))};
    values.clear();
    values.shrink_to_fit();
    // Bodies of 9.9 MB, each within the limit of one, sent slowly by one person's five accounts
    // and by six addresses without an account, one of them the other company's own, eight each
    // (the share of each): 88 at once.
    const std::string comment(9900000 - 91, 'x');
    const std::string bodyText =
        "{\"p_order_id\":\"00000000-0000-4000-8000-000000000000\",\"p_sub_order_items\":[],\"p_comment\":\"" +
        comment + "\"}";
    std::vector<Shot> slowBodies;
    for (const auto &[token, role] : s.accounts)
        for (const Shot &shot : std::vector<Shot>(
                 8,
                 {std::make_shared<const std::string>(request(
                      "POST", "/rest/v1/rpc/fn_create_sub_order_and_sub_order_items", bodyText, token, role)),
                  kAttacker, true}))
            slowBodies.push_back(shot);
    const Text anonymousBody = std::make_shared<const std::string>(
        request("POST", "/rest/v1/rpc/fn_create_sub_order_and_sub_order_items", bodyText, {}, {}));
    for (const char *from : {kOther, "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"})
        for (int i = 0; i < 8; ++i)
            slowBodies.push_back({anonymousBody, from, true});
    attacks["slow bodies"] = {
        "88 slow bodies of 9.9 MB (some 15 s each), 8 from each of 5 accounts of one person "
        "and of 6 addresses, one the other company's own",
        [&](Sockets &sockets) { return fireShots(slowBodies, sockets); }};
    // The same person's five accounts, each with its share of reads that run until the statement
    // limit and as many more waiting.
    std::vector<Text> longReads;
    for (const auto &[token, role] : s.accounts)
        for (const Text &text : same(request("GET", ilike + ")", {}, token, role), 16))
            longReads.push_back(text);
    attacks["long reads"] = {
        "80 reads with 1,000 ilike conditions, 16 from each of 5 accounts of one person, Casa "
        "central with 100,000 orders more",
        fire(longReads)};
    // The sign-ins from the other company's own address: an anonymous caller and a signed-in one
    // behind one address.
    std::vector<Shot> signInsHere;
    for (const Text &text :
         same(request("POST", "/auth/v1/token?grant_type=password",
                      compact(QJsonObject{{QStringLiteral("email"), QString::fromStdString(s.signUpEmail)},
                                          {QStringLiteral("password"), QStringLiteral("no-es-esta")}}),
                      {}, {})))
        signInsHere.push_back({text, kOther});
    attacks["sign-ins here"] = {
        "200 anonymous sign-ins with a wrong password from the other company's own address",
        [&](Sockets &sockets) { return fireShots(signInsHere, sockets); }};

    // A fresh stand-in answers its first requests more slowly (plans, caches): the other
    // company's requests run for a while, unmeasured, before the first attack.
    {
        Stream reads(kPace, s.readRequest);
        Stream sales(kPace, s.saleRequest);
        std::this_thread::sleep_for(std::chrono::seconds(5));
    }

    std::vector<Row> rows;
    bool gatewayStopped = false;
    bool enlarged = false;
    for (const std::string &name : chosen) {
        if (gatewayStopped) {
            std::printf("%s: not sent, the gateway was stopped\n\n", name.c_str());
            continue;
        }
        if ((name == "ilike reads" || name == "long reads") && !enlarged) {
            if (!enlargeCentral(s)) {
                std::fprintf(stderr, "Casa central could not be enlarged: %s\n",
                             qPrintable(Database::instance().error()));
                return 1;
            }
            enlarged = true;
        }
        const auto &[what, round] = attacks.at(name);
        std::printf("%s: %s\n", name.c_str(), what.c_str());
        std::fflush(stdout);
        Sockets sockets;
        MemoryWatch memory(gatewayPid, sockets);
        Stream reads(kPace, s.readRequest);
        Stream sales(kPace, s.saleRequest);
        // Rounds until the least time has passed, so that the other company's figures come from a
        // fair number of its requests.
        Outcome outcome;
        int rounds = 0;
        const auto start = Clock::now();
        do {
            const Outcome one = round(sockets);
            ++rounds;
            for (const auto &[status, count] : one.statuses)
                outcome.statuses[status] += count;
            if (outcome.note.empty())
                outcome.note = one.note;
        } while (Clock::now() - start < kLeast && !memory.stopped());
        outcome.lastMs = msSince(start);
        reads.stop();
        sales.stop();
        memory.finish();

        Row row{name, reads.figures(), sales.figures(), memory.peakKiB(), memory.stopped()};
        if (!outcome.statuses.empty()) {
            std::printf("  attacker's answers in %d round%s:", rounds, rounds == 1 ? "" : "s");
            for (const auto &[status, count] : outcome.statuses)
                std::printf(" %s %d,", status < 0 ? "none" : std::to_string(status).c_str(), count);
            std::printf(" the last after %.1f s\n", outcome.lastMs / 1000);
        }
        if (!outcome.note.empty())
            std::printf("  %s\n", outcome.note.c_str());
        std::printf("  %-24s %7s %7s %9s %9s %9s\n", "other company", "answers", "failed", "p50 ms", "p99 ms",
                    "max ms");
        printFigures("reads", row.reads);
        printFigures("sales", row.sales);
        for (const Stream *stream : {&reads, &sales})
            if (!stream->firstFailure().empty())
                std::printf("    first failure: %s\n", stream->firstFailure().c_str());
        std::printf("  gateway's peak resident memory: %.0f MB%s (%.0f MB as the attack began)\n\n",
                    row.peakKiB / 1024.0, row.stopped ? ", past the safety bound: stopped" : "",
                    memory.startKiB() / 1024.0);
        std::fflush(stdout);
        rows.push_back(row);
        gatewayStopped = row.stopped || ::kill(gatewayPid, 0) != 0;
    }

    std::printf(
        "Goal: the other company's p99 under %.0f ms, the gateway's peak under %ld MB, in every attack:\n",
        kGoalMs, kGoalKiB / 1024);
    std::printf("  %-14s %12s %12s %12s %12s %8s %12s\n", "attack", "reads p99", "reads max", "sales p99",
                "sales max", "failed", "gateway MB");
    for (const Row &r : rows) {
        const bool met = r.reads.p99 < kGoalMs && r.sales.p99 < kGoalMs &&
                         r.reads.failed + r.sales.failed == 0 && r.peakKiB < kGoalKiB && !r.stopped;
        std::printf("  %-14s %9.1f ms %9.1f ms %9.1f ms %9.1f ms %8d %9.0f%s  %s\n", r.attack.c_str(),
                    r.reads.p99, r.reads.max, r.sales.p99, r.sales.max, r.reads.failed + r.sales.failed,
                    r.peakKiB / 1024.0, r.stopped ? "+" : " ", met ? "met" : "NOT met");
    }
    return 0;
}

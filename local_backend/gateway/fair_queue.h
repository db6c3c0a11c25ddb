#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace gateway {

// The worker threads, shared between the clients (an account, or an address) so that none can
// hold them all: each client has at most `share` requests under way at once, and the clients
// whose requests wait take turns, one request each in a ring, for the next free worker. A
// request is under way from the moment a worker takes it up until the last step of its work
// ends, so the steps between (reading its body on a serving thread) count as well: a client
// that sends its bodies slowly or holds its requests in the database waits for itself only.
// A client with `waiting` requests in the queue already is refused the next one.
//
// The last `kept` free workers go only to a client that workers are on for fewer than
// `kKeptWorkerBelow` of its requests at the moment: clients that each already hold more (one
// person's many accounts, each with its share of long requests) take at most the others, and a
// client with little being worked on finds a worker while they do. Fewer than two rather than
// none: a till that sends a request while its previous one is being answered is one client, and
// with one kept worker at a time its requests queued behind each other for seconds. Steps are
// taken in their order (resumed ones first, then the ring's), passing those that may not have a
// kept worker.
class FairQueue final
{
    struct Client;

public:
    static constexpr std::size_t kKeptWorkerBelow = 2;

    // A request's place among its client's requests under way; the place is free again once the
    // last copy goes.
    class Turn final
    {
    public:
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        friend class FairQueue;
        Turn(FairQueue &queue, Client &client) : m_queue(queue), m_client(client) {}

        FairQueue &m_queue;
        Client &m_client;
    };
    using Start = std::function<void(std::shared_ptr<Turn>)>;
    using Step = std::function<void()>;

    FairQueue(std::size_t workers, std::size_t share, std::size_t waiting, std::size_t kept = 0);
    ~FairQueue();
    FairQueue(const FairQueue &) = delete;
    FairQueue &operator=(const FairQueue &) = delete;

    // Queues the start of a request of `client`: `start` runs on a worker with the request's turn
    // once the client has a place and the ring comes to it. False, with nothing queued, when the
    // client's queue is full (or the queue has stopped).
    bool enter(const std::string &client, Start start);
    // A further step of the request whose turn this is (a copy travels with the step): it runs
    // on the next free worker it may have, before any request's start, since it takes no new
    // place.
    void resume(const Turn &turn, Step step);
    // Steps not started are dropped (outside the lock: what they hold may free a turn); then the
    // threads end once their current step has.
    void stop();

private:
    struct Client {
        const std::string *name = nullptr; // the key it is kept under
        std::size_t underWay = 0;
        std::size_t working = 0; // steps of its requests on a worker now
        std::deque<Start> waiting;
        bool inRing = false;
    };
    // What a free worker runs next: a resumed step, or the start of a request with its new turn.
    struct Work {
        Client *client = nullptr;
        Step step;
        Start start;
        std::shared_ptr<Turn> turn;
    };

    void work();
    // The next step a free worker may take, if any. Under the lock.
    Work next();
    void release(Client &client);
    // Puts the client in the ring when it has requests waiting and a free place. Under the lock.
    void offer(Client &client);
    // Forgets a client with nothing waiting, under way or being worked on. Under the lock.
    void forgetIfIdle(Client &client);

    const std::size_t m_workers;
    const std::size_t m_share;
    const std::size_t m_waiting;
    const std::size_t m_kept;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::size_t m_working = 0;                         // workers running a step
    std::unordered_map<std::string, Client> m_clients; // those with requests waiting or under way
    std::deque<Client *> m_ring;
    std::deque<std::pair<Client *, Step>> m_resumed;
    std::vector<std::thread> m_threads;
};

} // namespace gateway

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
class FairQueue final
{
    struct Client;

public:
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

    FairQueue(std::size_t workers, std::size_t share, std::size_t waiting);
    ~FairQueue();
    FairQueue(const FairQueue &) = delete;
    FairQueue &operator=(const FairQueue &) = delete;

    // Queues the start of a request of `client`: `start` runs on a worker with the request's turn
    // once the client has a place and the ring comes to it. False, with nothing queued, when the
    // client's queue is full (or the queue has stopped).
    bool enter(const std::string &client, Start start);
    // A further step of a request whose turn is held (its copy travels with the step): it runs
    // on the next free worker, before any request's start, since it takes no new place.
    void resume(Step step);
    // Steps not started are dropped (outside the lock: what they hold may free a turn); then the
    // threads end once their current step has.
    void stop();

private:
    struct Client {
        const std::string *name = nullptr; // the key it is kept under
        std::size_t underWay = 0;
        std::deque<Start> waiting;
        bool inRing = false;
    };

    void work();
    void release(Client &client);
    // Puts the client in the ring when it has requests waiting and a free place. Under the lock.
    void offer(Client &client);

    const std::size_t m_share;
    const std::size_t m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::unordered_map<std::string, Client> m_clients; // those with requests waiting or under way
    std::deque<Client *> m_ring;
    std::deque<Step> m_resumed;
    std::vector<std::thread> m_threads;
};

} // namespace gateway

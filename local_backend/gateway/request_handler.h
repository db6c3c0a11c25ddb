#pragma once

#include "http_message.h"

#include <cstdint>
#include <string>

namespace gateway {

// How the server reads a request's body, decided from the head before any of it is read.
struct BodyPlan {
    enum class Kind {
        Refuse, // answer with the response filled in, without reading the body
        Memory, // into HttpRequest::body
        File,   // streamed into the new file at `file` (HttpRequest::bodyFile)
    };
    Kind kind = Kind::Memory;
    std::uint64_t limit = 0; // bytes; a longer body is answered with refuseTooLarge()
    std::string file;
};

// What the server does with a request once its head is in, decided without waiting for anything.
struct Triage {
    enum class Kind {
        Answered, // the response is filled in: no worker, no database needed
        Work,     // admitted and handled by the workers, in the share of `client`
    };
    Kind kind = Kind::Work;
    // Whose share of the workers the request takes: requests with the same name take turns among
    // themselves, and no name gets more than its share.
    std::string client;
};

// Why a request is refused for now, to be sent again a little later.
enum class Busy {
    Client, // its client has as many requests waiting for the workers as it may
    Memory, // the bodies in memory left no room for its body within the time it may wait
};

// What the server asks of the application. admit and handle run on a worker thread, so they may
// block on the database; triage, refuseTooLarge and refuseBusy run on a serving thread and must
// not. None may throw past its caller (the server answers 500 if one does).
class RequestHandler
{
public:
    virtual ~RequestHandler() = default;

    // From the head alone, for every request: answer it at once (filling res), or name the client
    // it is worked on for.
    virtual Triage triage(const HttpRequest &req, HttpResponse &res) = 0;
    // From the head alone, for a request triage gave to the workers: refuse it (filling res), or
    // say how to read the body. Called also for requests without a body.
    virtual BodyPlan admit(const HttpRequest &req, HttpResponse &res) = 0;
    // The answer for a body longer than the plan's limit.
    virtual void refuseTooLarge(const HttpRequest &req, HttpResponse &res) = 0;
    // The answer for a request refused for now (see Busy); the server adds when to try again.
    virtual void refuseBusy(const HttpRequest &req, HttpResponse &res, Busy why) = 0;
    // The answer for a request whose body was read in full. A file body left in place afterwards
    // is removed by the server.
    virtual void handle(HttpRequest &req, HttpResponse &res) = 0;
};

} // namespace gateway

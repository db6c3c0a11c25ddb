#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

// How one screen opens another without knowing who draws it. A request is a plain struct,
// declared in a header of its own beside the dialog that answers it (core, so that models may
// open it), naming what the dialog gives back:
//
//     // src/screens/orders/pay_order_request.h
//     struct PayOrderRequest {
//         using Result = void;          // or std::optional<…>, bool, … (empty when unanswered)
//         QString orderId;
//         CvMoney total;
//         QString sectorId;
//     };
//
// The window registers one handler per request type (src/app_screens.cpp), and a model or view
// opens it and awaits the dialog's result:
//
//     PayOrderRequest request{.orderId = id, .total = total, .sectorId = sector};
//     co_await session.requests().open(request);   // a named local, never a braced temporary
//
// A test registers its own handlers, answering from a table. A request that no handler answers
// is a mistake: a debug build stops on it, naming the request; a release build warns, opens
// nothing and gives an empty result at once.
class ScreenRequests final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenRequests)

public:
    template <typename Request> using Result = typename Request::Result;
    template <typename Request> using Handler = std::function<QCoro::Task<Result<Request>>(Request)>;

    explicit ScreenRequests(QObject *parent = nullptr);
    ~ScreenRequests() override;

    // Makes `handler` answer the requests of its type while `owner` lives (always, when owner is
    // null), in place of any handler before it.
    template <typename Request> void handle(QObject *owner, Handler<Request> handler)
    {
        setHandler(typeid(Request), owner, std::make_shared<const Handler<Request>>(std::move(handler)));
    }

    template <typename Request> bool handles() const { return find(typeid(Request)) != nullptr; }

    // Opens the screen that answers `request` and completes when it has closed, with its result.
    template <typename Request> QCoro::Task<Result<Request>> open(Request request)
    {
        const std::shared_ptr<const void> found = find(typeid(Request));
        if (!found) {
            unanswered(typeid(Request));
            if constexpr (std::is_void_v<Result<Request>>)
                co_return;
            else
                co_return Result<Request>{};
        }
        // A copy: the handler may be replaced, or its owner go, while its screen is open.
        const Handler<Request> handler = *static_cast<const Handler<Request> *>(found.get());
        if constexpr (std::is_void_v<Result<Request>>)
            co_await handler(std::move(request));
        else
            co_return co_await handler(std::move(request));
    }

private:
    struct Entry {
        QPointer<QObject> owner;
        bool owned = false;
        std::shared_ptr<const void> handler;
    };

    void setHandler(std::type_index type, QObject *owner, std::shared_ptr<const void> handler);
    std::shared_ptr<const void> find(std::type_index type) const;
    static void unanswered(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_handlers;
};

#pragma once

#include "backend/schema/structs/clients_struct.h"

#include <optional>

// The client search sheet: the tapped client, or none when it was closed otherwise.
struct SearchClientRequest {
    using Result = std::optional<ClientsStruct>;
};

// The client information dialog of `client`; completes when it has closed.
struct ClientInfoRequest {
    using Result = void;
    ClientsStruct client;
};

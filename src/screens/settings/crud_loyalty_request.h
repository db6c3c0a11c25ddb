#pragma once

// The loyalty programme dialog of the current company (first-purchase gift, cashback, minutes
// to redeem and daily limit); completes when it has closed, saved or not.
struct CrudLoyaltyRequest {
    using Result = void;
};

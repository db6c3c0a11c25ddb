#pragma once

// The dialog that edits the current company's profile, tax data and logo; completes when it has
// closed, saved or not.
struct CrudCompanyRequest {
    using Result = void;
};

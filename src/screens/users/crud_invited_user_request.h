#pragma once

// The invitation dialog: look a person up, then give an existing user a role or invite a new
// person to a branch with a role. Completes when the dialog has closed.
struct CrudInvitedUserRequest {
    using Result = void;
};

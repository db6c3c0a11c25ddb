#pragma once

class CustomAuthManager;

// Gives the sign-in state its way of renewing an expired access token: the authentication
// service's refresh-token exchange. When the service refuses the refresh token (it was used
// up, revoked, or the account is gone) the session cannot be saved, so the user is signed out
// and the router takes them to onboarding, rather than every later request failing one by
// one. A renewal that failed for want of an answer (no connection) keeps the session: the
// next call tries again.
void installTokenRefresh(CustomAuthManager &manager);

#pragma once

class CvRouter;
class CvSession;
class QWidget;

// The application's router: the main pages of their table (`mainPages()`), the sign-in and
// onboarding pages, first location "/", the page of "/" for unknown paths, following the
// session's sign-in state. Every page is built on the session.
CvRouter *createRouter(CvSession &session, QWidget *parent = nullptr);

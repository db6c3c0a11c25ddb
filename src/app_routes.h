#pragma once

class CvRouter;
class CvSession;
class QWidget;

// The application's router: the ten named routes, first location "/", the page of "/" for
// unknown paths, following the session's sign-in state. Every page is built on the session.
CvRouter *createRouter(CvSession &session, QWidget *parent = nullptr);

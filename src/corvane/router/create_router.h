#pragma once

class AppStateNotifier;
class CvRouter;
class QWidget;

// The application's router: the ten named routes, first location "/", the page of "/" for
// unknown paths, following the notifier.
CvRouter *createRouter(AppStateNotifier &notifier, QWidget *parent = nullptr);

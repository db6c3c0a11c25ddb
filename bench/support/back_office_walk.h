#pragma once

#include "frame_probe.h"
#include "request_meter.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

namespace velmora::test {
class AppSession;
struct CardChoice;
} // namespace velmora::test

class MenuItemWidget;
class NavEntryButton;
class QWidget;

// The shown entry of the side navigation of the page on top that opens `route`; none when there
// is none.
NavEntryButton *sideNavEntry(velmora::test::AppSession &app, const QString &route);

// Opens the account menu of the page on top and returns its row named `text`; none when the
// page has no header or the menu no such row.
MenuItemWidget *accountMenuRow(velmora::test::AppSession &app, const QString &text);

// One step of a walk: from the input (a click) to the first frame that shows its content, and
// then until its requests have ended.
struct WalkStep {
    QString name;
    double frameMs = -1;
    // Requests that ended before the frame, and after it until the step was quiet.
    int requests = 0;
    int later = 0;
    QStringList names;
};

// Walks the back office of a signed-in window as a person does, by clicks on the real widgets:
// the pages through the side navigation and the account menu, and the sheet or dialog that a
// row of each page opens. Each step waits for its first frame, then until no request has been in
// flight or ended for a short while, and is kept in steps(). A step that does not come within
// 20 s ends the walk: the step returns false and failure() says which.
class BackOfficeWalk final
{
public:
    BackOfficeWalk(velmora::test::AppSession &app, const QElapsedTimer &clock);
    ~BackOfficeWalk();
    BackOfficeWalk(const BackOfficeWalk &) = delete;
    BackOfficeWalk &operator=(const BackOfficeWalk &) = delete;

    // Through the sign-in page and, for an account of several roles, the selection card; then
    // the home page with its arrival reads done. The welcome dialog of a first start is not
    // shown.
    bool signIn(const QString &email, const QString &password, const velmora::test::CardChoice &choice);

    // A main page through its entry in the side navigation: "Home", "orders", "Clients",
    // "cashRegisters".
    bool goTo(const QString &route);
    // The settings page through the account menu's "Configuración del Negocio".
    bool openSettings();
    // On the orders page's map of the current sector, the sheet of the table at (x, y), which
    // holds an order; and closed again.
    bool openTableSheet(int x, int y);
    bool closeTableSheet();
    // On the clients page, the information dialog of the client of a row; and closed again.
    bool openClient(int row);
    bool closeClient();
    // On the cash registers page, the counts' tab and the details of the count of a row; and
    // closed again.
    bool openCount(int row);
    bool closeCount();

    const QList<WalkStep> &steps() const { return m_steps; }
    RequestMeter &meter() { return m_meter; }
    const QString &failure() const { return m_failure; }
    velmora::test::AppSession &app() const { return m_app; }
    // How many page changes the walk made.
    int pageChanges() const { return m_pageChanges; }

    // Runs the event loop as the application does (blocked until an event comes) until `done`,
    // at most `timeoutMs`.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000);
    // Waits until no request is in flight and none has ended for 150 ms, at least 150 ms after
    // `from` (nanoseconds on the clock).
    void waitQuiet(qint64 from);

private:
    bool step(const QString &name, const std::function<void()> &input, FrameProbe::WidgetTest where,
              FrameProbe::Condition ready);
    bool fail(const QString &what);
    QWidget *window() const;

    velmora::test::AppSession &m_app;
    const QElapsedTimer &m_clock;
    RequestMeter m_meter;
    FrameProbe m_probe;
    QList<WalkStep> m_steps;
    QString m_failure;
    int m_pageChanges = 0;
};

#pragma once

// The real window walked over the widths it allows: laid out (not painted) at each width from the
// narrowest the window allows to 1400 px in steps of 20 px and on each side of where its layouts
// change, in the light theme, and at 1024, 766 and 420 px in the dark one, whose fonts and room
// are the light one's; at each width what a page or a dialog shows is measured (widthFaults). The
// flow tests of widths share it: the demo's pages and dialogs, and a company's figures at the
// bound.

#include "kit/theme/theme_notifier.h"
#include "screens/home/load_in_holder.h"
#include "screens/orders/slide_in_holder.h"
#include "support/answer_waits.h"
#include "support/app_session.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/width_walk.h"

#include <QDebug>
#include <QTest>

#include <functional>

namespace velmora::test {

class WindowWidthWalk final
{
public:
    // The widest a walk goes, and its greatest step.
    static constexpr int widest = 1400;
    static constexpr int step = 20;

    explicit WindowWidthWalk(AppSession &app) : m_app(app) {}

    // The window laid out at `width` (and painted, unless a walk has stopped its updates): the
    // window has taken its width, the layouts it set off are done, nothing is on its way and what
    // rises into place has risen.
    [[nodiscard]] bool layOutAt(int width)
    {
        m_app.window->resize(width, 800);
        const bool resized = QTest::qWaitFor([&] { return m_app.window->width() == width; }, kPatience);
        velmora::test::settle();
        const bool done = resized && quiet(*m_app.session->api().network());
        // The rows and the panels that rise into their places have arrived.
        const bool risen = QTest::qWaitFor(
            [&] {
                for (const SlideInHolder *holder : m_app.window->findChildren<SlideInHolder *>())
                    if (holder->isVisible() && holder->offset() != 0)
                        return false;
                for (const LoadInHolder *holder : m_app.window->findChildren<LoadInHolder *>())
                    if (holder->isVisible() && holder->running())
                        return false;
                return true;
            },
            kPatience);
        QCoreApplication::processEvents();
        return done && risen;
    }

    static void setTheme(const QString &theme)
    {
        ThemeNotifier::instance().setThemeMode(theme == QStringLiteral("dark") ? ThemeMode::Dark
                                                                               : ThemeMode::Light);
    }

    // The window at `width`, in `theme`, drawn again and with nothing on its way.
    [[nodiscard]] bool at(int width, const QString &theme)
    {
        setTheme(theme);
        return layOutAt(width);
    }

    // The narrowest the window allows with what it shows now: asked for less, it keeps its
    // minimum, which may be less again once it is laid out there (a wide window's side
    // navigation gives way to the bottom one), as a person dragging its edge goes on.
    [[nodiscard]] int narrowest()
    {
        int width = -1;
        while (m_app.window->width() != width) {
            width = m_app.window->width();
            m_app.window->resize(1, 800);
            velmora::test::settle();
        }
        return width;
    }

    // The widths `theme` is walked at: in the light theme every one the window allows up to
    // `widest`; the dark one, whose fonts and room are the light one's, at the widths people use
    // most.
    [[nodiscard]] QList<int> widthsOf(const QString &theme)
    {
        if (theme == QStringLiteral("dark"))
            return {1024, 766, 420};
        return walkedWidths(narrowest(), widest, step);
    }

    // What `root()` shows cut at each of `theme`'s widths, reported as `where`; empty where it is
    // whole at all of them. The window is laid out at each width and not painted: its updates
    // wait until the walk has ended. `root` is asked again at each width, as a page may build a
    // part anew for a narrow window.
    [[nodiscard]] QString walk(const QString &where, const QString &theme,
                               const std::function<const QWidget *()> &root, const QStringList &plans = {})
    {
        setTheme(theme);
        const QList<int> widths = widthsOf(theme);
        m_app.window->setUpdatesEnabled(false);
        WidthWalkFaults found;
        QString failed;
        for (const int width : widths) {
            if (!layOutAt(width)) {
                failed = QStringLiteral("%1 did not settle at %2 px").arg(where).arg(width);
                break;
            }
            const QWidget *shown = root();
            if (!shown) {
                failed = QStringLiteral("%1 went at %2 px").arg(where).arg(width);
                break;
            }
            found.add(width, widthFaults(shown, plans));
        }
        m_app.window->setUpdatesEnabled(true);
        return failed.isEmpty() ? found.report(where) : failed;
    }

    // Every case is one theme: the light one walked over every width, the dark one at three.
    static void themes()
    {
        QTest::addColumn<QString>("theme");
        for (const char *theme : {"light", "dark"})
            QTest::newRow(theme) << QString::fromLatin1(theme);
    }

    // Each report in the log whole (a failure's message is cut short), and whether there was
    // none.
    static bool whole(const QStringList &reports)
    {
        for (const QString &report : reports)
            qWarning().noquote() << report;
        return reports.isEmpty();
    }
    static bool whole(const QString &report)
    {
        return whole(report.isEmpty() ? QStringList() : QStringList{report});
    }

private:
    AppSession &m_app;
};

} // namespace velmora::test

/*
 * Lays out a title and a wrapped text inside the page frame, and leaves the session work to the
 * first show. The queued step writes the navigation index to the app state, refreshes the frame
 * and then starts the cache manager; the refresh comes after the write so that it can see the new
 * index.
 */
#include "pages/framed_placeholder_page.h"

#include "actions/cache_actions.h"
#include "app_state.h"
#include "corvane/theme/app_style.h"
#include "session/cv_session.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

FramedPlaceholderPage::FramedPlaceholderPage(CvSession &session, int navIndex, const QString &title,
                                             const QString &text, QWidget *parent)
    : PageFrame(
          session, false, []() -> QCoro::Task<> { co_return; }, parent),
      m_navIndex(navIndex), m_title(new QLabel(title)), m_text(new QLabel(text))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(12);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_text->setObjectName(QStringLiteral("pageText"));
    m_text->setWordWrap(true);
    appStyle::setText(m_title, appStyle::Text::headlineMedium);
    appStyle::setText(m_text, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    column->addWidget(m_title);
    column->addWidget(m_text);
    column->addStretch(1);
    setContent(content);
}

QString FramedPlaceholderPage::title() const
{
    return m_title->text();
}

void FramedPlaceholderPage::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    if (m_indexWritten)
        return;
    // Set before the timer fires, so a second show event in between queues nothing, and hiding and
    // showing the same page does not repeat the work.
    m_indexWritten = true;
    QPointer<FramedPlaceholderPage> self(this);
    // A zero timer waits for control to return to the event loop. With the page as its context, Qt
    // drops the call if the page is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        const int index = self->m_navIndex;
        self->session().appState().updateAppValuesStruct(
            [index](AppValuesStruct &values) { values.setUiIndex(index); });
        self->refreshFrame();
        // Every arrival brings the cached lists up to date and checks the required version.
        startCacheManager(self->session());
    });
}

/*
 * Draws one record as a title, a varying number of text lines and an optional pair of texts at the
 * left and right ends, followed by either a pencil or a default tag. The setters can be called
 * again at any time to show a changed record: line labels are reused, and parts with nothing to
 * show are hidden, not removed.
 */
#include "screens/branch_setup/setup_row_widget.h"

#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/tag_component_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// m_ends is made before the two end labels because it is their parent, so hiding it hides both.
SetupRowWidget::SetupRowWidget(CvAsyncAction edit, const QString &defaultTooltip, QWidget *parent)
    : QFrame(parent), m_title(controlKit::label(this, appStyle::Text::titleSmall)),
      m_lineColumn(new QVBoxLayout), m_ends(new QWidget(this)),
      m_start(controlKit::label(m_ends, appStyle::Text::bodySmall)),
      m_end(controlKit::label(m_ends, appStyle::Text::bodySmall)),
      m_edit(controlKit::pencilButton(this, std::move(edit), QStringLiteral("Editar")))
{
    setObjectName(QStringLiteral("setupRow"));
    appStyle::setSurface(this, appStyle::Surface::card);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::RichText);
    texts->addWidget(m_title);
    m_lineColumn->setSpacing(2);
    texts->addLayout(m_lineColumn);
    auto *ends = new QHBoxLayout(m_ends);
    ends->setContentsMargins(0, 2, 0, 0);
    m_start->setObjectName(QStringLiteral("rowStart"));
    m_end->setObjectName(QStringLiteral("rowEnd"));
    ends->addWidget(m_start);
    ends->addStretch(1);
    ends->addWidget(m_end);
    m_ends->hide();
    texts->addWidget(m_ends);
    row->addLayout(texts, 1);

    m_edit->setObjectName(QStringLiteral("editButton"));
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    // Without a tooltip no tag is made, and the row then always keeps its pencil.
    if (!defaultTooltip.isEmpty()) {
        m_tag = new TagComponentWidget(QStringLiteral("Predeterminado"), defaultTooltip, false, this);
        m_tag->setObjectName(QStringLiteral("defaultTag"));
        m_tag->hide();
        row->addWidget(m_tag, 0, Qt::AlignVCenter);
    }
}

SetupRowWidget::~SetupRowWidget() = default;

void SetupRowWidget::setTitle(const QString &title, const QString &boldLead)
{
    // The label interprets rich text, so both parts are escaped before the bold marks go around
    // the lead; a name such as "Bar & Grill" would otherwise be read as markup. The unescaped text
    // is kept apart in m_plainTitle.
    m_plainTitle = boldLead + title;
    const QString escaped = title.toHtmlEscaped();
    m_title->setText(boldLead.isEmpty() ? escaped
                                        : QStringLiteral("<b>") + boldLead.toHtmlEscaped() +
                                              QStringLiteral("</b>") + escaped);
}

void SetupRowWidget::setLines(const QStringList &lines, bool secondaryTone)
{
    QStringList shown;
    for (const QString &line : lines)
        if (!line.isEmpty())
            shown << line;
    // Labels are added when short but never removed. Going from three lines to one leaves three
    // labels, the last two hidden and still holding their old text, so visibility and not the
    // label count tells what the row shows.
    while (m_lines.size() < shown.size()) {
        QLabel *label = controlKit::label(this, appStyle::Text::bodySmall);
        label->setObjectName(QStringLiteral("rowLine"));
        label->setWordWrap(true);
        m_lineColumn->addWidget(label);
        m_lines << label;
    }
    for (int i = 0; i < m_lines.size(); ++i) {
        QLabel *label = m_lines.at(i);
        label->setVisible(i < shown.size());
        if (i < shown.size()) {
            label->setText(shown.at(i));
            appStyle::setTone(label,
                              secondaryTone ? appStyle::Tone::secondaryText : appStyle::Tone::primaryText);
        }
    }
}

void SetupRowWidget::setEnds(const QString &start, const QString &end)
{
    m_start->setText(start);
    m_end->setText(end);
    // One text is enough to show the pair; the other end then stays blank.
    m_ends->setVisible(!start.isEmpty() || !end.isEmpty());
}

void SetupRowWidget::setDefault(bool isDefault)
{
    // Requiring the tag keeps a row from losing its pencil with nothing in its place.
    m_isDefault = isDefault && m_tag;
    m_edit->setVisible(!m_isDefault);
    if (m_tag)
        m_tag->setVisible(m_isDefault);
}

QStringList SetupRowWidget::lines() const
{
    QStringList shown;
    for (const QLabel *label : m_lines)
        if (!label->isHidden())
            shown << label->text();
    return shown;
}

QString SetupRowWidget::startEnd() const
{
    return m_start->text();
}

QString SetupRowWidget::endEnd() const
{
    return m_end->text();
}

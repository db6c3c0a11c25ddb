#include "kit/controls/corvane_text_field.h"

#include "kit/controls/bounded_number_validator.h"
#include "kit/controls/bounded_text_validator.h"
#include "kit/controls/digits_validator.h"
#include "kit/icon_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/amount_text.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// The glyphs of the icon font for the two states of the eye.
const QString kEyeOpen = QStringLiteral("visibility");
const QString kEyeCrossed = QStringLiteral("visibility_off");

// A bound from which the field counts what is used: longer than any one-line value a person types
// (a name, an address, an e-mail), as a comment or a description is.
constexpr int kCountedFrom = 256;

} // namespace

CorvaneTextField::CorvaneTextField(FormFieldController<QString> *controller, Options options, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_options(std::move(options)),
      m_passwordVisible(m_options.passwordVisible)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    if (!m_options.label.isEmpty()) {
        m_label = new QLabel(m_options.label, this);
        m_label->setObjectName(QStringLiteral("fieldLabel"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        appStyle::setText(m_label, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
        column->addWidget(m_label);
    }

    if (m_options.mode == Mode::MultiLine) {
        m_textEdit = new QPlainTextEdit(this);
        m_textEdit->setObjectName(QStringLiteral("fieldInput"));
        m_textEdit->setPlaceholderText(m_options.hint);
        m_textEdit->setTabChangesFocus(true);
        m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_textEdit->installEventFilter(this);
        connect(m_textEdit->document(), &QTextDocument::contentsChange, this, [this](int at, int, int added) {
            m_changeAt = at;
            m_changeAdded = added;
        });
        connect(m_textEdit, &QPlainTextEdit::textChanged, this, [this] {
            if (keepWithinBound())
                return;
            m_held = m_textEdit->toPlainText();
            writeToController(m_held);
            showCount();
            textEdited();
        });
        if (m_options.maxLines > m_options.lines)
            connect(m_textEdit->document()->documentLayout(),
                    &QAbstractTextDocumentLayout::documentSizeChanged, this, &CorvaneTextField::fitLines);
        column->addWidget(m_textEdit);
        if (m_label)
            m_label->setBuddy(m_textEdit);
    } else {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setObjectName(QStringLiteral("fieldInput"));
        m_lineEdit->setPlaceholderText(m_options.hint);
        switch (m_options.mode) {
        case Mode::Password:
            m_lineEdit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                            Qt::ImhNoPredictiveText);
            m_visibilityAction = m_lineEdit->addAction(QIcon(), QLineEdit::TrailingPosition);
            m_visibilityAction->setObjectName(QStringLiteral("passwordVisibility"));
            // The eye is for the pointer only: Tab goes from the text straight to the next field.
            for (auto *button : m_lineEdit->findChildren<QToolButton *>())
                button->setFocusPolicy(Qt::NoFocus);
            connect(m_visibilityAction, &QAction::triggered, this,
                    [this] { setPasswordVisible(!m_passwordVisible); });
            connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this,
                    &CorvaneTextField::refreshEye);
            break;
        case Mode::Digits:
            m_lineEdit->setInputMethodHints(Qt::ImhDigitsOnly);
            m_lineEdit->setValidator(new DigitsValidator(m_lineEdit));
            break;
        case Mode::Amount:
            m_lineEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        case Mode::Email:
            m_lineEdit->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase |
                                            Qt::ImhNoPredictiveText);
            break;
        case Mode::Text:
        case Mode::MultiLine:
            break;
        }
        const bool numeric = m_options.mode == Mode::Digits || m_options.mode == Mode::Amount;
        if (m_options.number && numeric) {
            // Digits are kept first, then the number goes no further than its bound.
            const bool wholeUnits = m_options.mode == Mode::Digits;
            m_numberBound = new BoundedNumberValidator(
                m_options.number, wholeUnits, const_cast<QValidator *>(m_lineEdit->validator()), m_lineEdit);
            m_lineEdit->setValidator(m_numberBound);
            connect(m_lineEdit, &QLineEdit::textChanged, m_numberBound, &BoundedNumberValidator::setHeld);
            connect(m_numberBound, &BoundedNumberValidator::stopped, this,
                    [this, wholeUnits] { setNotice(m_options.number.message(wholeUnits), text()); });
        }
        if (m_options.bound) {
            // Then as many letters as the bound takes.
            m_lineBound = new BoundedTextValidator(
                m_options.bound, const_cast<QValidator *>(m_lineEdit->validator()), m_lineEdit);
            m_lineEdit->setValidator(m_lineBound);
            connect(m_lineEdit, &QLineEdit::textChanged, m_lineBound, &BoundedTextValidator::setHeld);
            connect(m_lineBound, &BoundedTextValidator::leftOut, this, &CorvaneTextField::tellLeftOut);
        }
        connect(m_lineEdit, &QLineEdit::textChanged, this, &CorvaneTextField::writeToController);
        connect(m_lineEdit, &QLineEdit::textChanged, this, &CorvaneTextField::showCount);
        connect(m_lineEdit, &QLineEdit::textChanged, this, &CorvaneTextField::textEdited);
        connect(m_lineEdit, &QLineEdit::returnPressed, this, [this] {
            if (m_next)
                m_next->setFocus(Qt::TabFocusReason);
        });
        column->addWidget(m_lineEdit);
        if (m_label)
            m_label->setBuddy(m_lineEdit);
    }
    setFocusProxy(input());

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("fieldError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    appStyle::setText(m_errorLabel, appStyle::Text::bodySmall, appStyle::Tone::error);
    m_errorLabel->hide();
    if (m_options.bound.maximum >= kCountedFrom) {
        // The message at the start of the line under the input, the count at its end.
        auto *foot = new QHBoxLayout;
        foot->setContentsMargins(0, 0, 0, 0);
        foot->setSpacing(8);
        foot->addWidget(m_errorLabel, 1);
        m_counter = new QLabel(this);
        m_counter->setObjectName(QStringLiteral("fieldCounter"));
        m_counter->setTextFormat(Qt::PlainText);
        appStyle::setText(m_counter, appStyle::Text::bodySmall, appStyle::Tone::secondaryText);
        foot->addWidget(m_counter, 0, Qt::AlignRight | Qt::AlignTop);
        column->addLayout(foot);
    } else {
        column->addWidget(m_errorLabel);
    }

    if (m_controller)
        connect(m_controller, &FormFieldNotifier::valueChanged, this, &CorvaneTextField::showControllerValue);
    showControllerValue();
    showCount();
    refreshEye();
    fitLines();
}

CorvaneTextField::~CorvaneTextField() = default;

QWidget *CorvaneTextField::input() const
{
    if (m_lineEdit)
        return m_lineEdit;
    return m_textEdit;
}

QString CorvaneTextField::text() const
{
    return m_lineEdit ? m_lineEdit->text() : m_textEdit->toPlainText();
}

void CorvaneTextField::showControllerValue()
{
    if (!m_controller)
        return;
    const QString value = m_controller->value();
    if (value == text())
        return;
    // With the cursor at its end. A digits field keeps only the digits of it, and the
    // controller then holds what the field shows. A text longer than the bound stays whole.
    m_puttingIn = true;
    if (m_lineBound)
        m_lineBound->setPuttingIn(true);
    if (m_numberBound)
        m_numberBound->setPuttingIn(true);
    if (m_lineEdit) {
        m_lineEdit->setText(value);
    } else {
        m_textEdit->setPlainText(value);
        m_textEdit->moveCursor(QTextCursor::End);
    }
    if (m_numberBound)
        m_numberBound->setPuttingIn(false);
    if (m_lineBound)
        m_lineBound->setPuttingIn(false);
    m_puttingIn = false;
}

bool CorvaneTextField::keepWithinBound()
{
    const TextBound &bound = m_options.bound;
    if (!bound || m_puttingIn || m_changeAdded <= 0)
        return false;
    const QString now = m_textEdit->toPlainText();
    const qsizetype limit = qMax<qsizetype>(bound.maximum, bound.lengthOf(m_held));
    const qsizetype excess = bound.lengthOf(now) - limit;
    if (excess <= 0)
        return false;
    // What the change put in goes from its end, a letter at a time, as one step with the change
    // for undo.
    const int end = qMin(m_changeAt + m_changeAdded, int(now.size()));
    const int cut = int(bound.cutBack(now, m_changeAt, end, excess));
    m_changeAdded = 0;
    const qsizetype added = TextBound::lettersIn(QStringView(now).mid(m_changeAt, end - m_changeAt));
    const qsizetype kept = TextBound::lettersIn(QStringView(now).mid(m_changeAt, cut - m_changeAt));
    tellLeftOut(kept, added, QString(now).remove(cut, end - cut));
    QTextCursor cursor(m_textEdit->document());
    cursor.joinPreviousEditBlock();
    cursor.setPosition(cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    QTextCursor shown = m_textEdit->textCursor();
    shown.setPosition(cut);
    m_textEdit->setTextCursor(shown);
    return true;
}

void CorvaneTextField::tellLeftOut(qsizetype kept, qsizetype added, const QString &result)
{
    const TextBound &bound = m_options.bound;
    const QString most = bound.unit == TextBound::Unit::utf8Bytes
                             ? QStringLiteral("%1 bytes").arg(bound.maximum)
                             : QString::number(bound.maximum);
    QString notice;
    if (added <= 1)
        notice = bound.unit == TextBound::Unit::utf8Bytes
                     ? QStringLiteral("El campo admite hasta %1.").arg(most)
                     : QStringLiteral("El campo admite hasta %1 caracteres.").arg(most);
    else if (kept == 0)
        notice = QStringLiteral("No se pegó nada: el campo admite hasta %1.").arg(most);
    else if (kept == 1)
        notice = QStringLiteral("Se pegó solo el primer carácter: el campo admite hasta %1.").arg(most);
    else
        notice = QStringLiteral("Se pegaron solo los primeros %1 caracteres: el campo admite hasta %2.")
                     .arg(kept)
                     .arg(most);
    setNotice(notice, result);
}

void CorvaneTextField::setNotice(const std::optional<QString> &notice, const QString &at)
{
    m_notice = notice;
    m_noticeAt = at;
    showFoot();
}

void CorvaneTextField::textEdited()
{
    if (m_notice && text() != m_noticeAt)
        setNotice(std::nullopt, QString());
}

void CorvaneTextField::showFoot()
{
    const std::optional<QString> shown = m_notice ? m_notice : m_error;
    m_errorLabel->setText(shown.value_or(QString()));
    m_errorLabel->setVisible(shown.has_value());
    keepRoomForText();
}

QString CorvaneTextField::counterText() const
{
    return m_counter ? m_counter->text() : QString();
}

void CorvaneTextField::showCount()
{
    if (m_counter)
        m_counter->setText(
            QStringLiteral("%1 / %2").arg(m_options.bound.lengthOf(text())).arg(m_options.bound.maximum));
}

void CorvaneTextField::writeToController(const QString &text)
{
    if (m_controller)
        m_controller->setValue(text);
}

bool CorvaneTextField::validate()
{
    const QString current = text();
    std::optional<QString> message;
    if (m_options.validator)
        message = m_options.validator(current);
    if (!message && m_options.mode == Mode::Amount &&
        !(m_options.emptyAmountAllowed && current.trimmed().isEmpty())) {
        const CvMoney::ParseResult parsed =
            amountText::read(current, m_options.amountSign, std::nullopt, m_options.number);
        if (!parsed)
            message = parsed.error;
    }
    if (!message && m_options.mode == Mode::Digits && m_options.number)
        message = wholeNumberBoundRule(current, m_options.number);
    setErrorText(message);
    return !message.has_value();
}

bool CorvaneTextField::validateAll(const QList<CorvaneTextField *> &fields)
{
    bool allPassed = true;
    for (CorvaneTextField *field : fields) {
        if (field && !field->validate())
            allPassed = false;
    }
    return allPassed;
}

void CorvaneTextField::setErrorText(const std::optional<QString> &message)
{
    m_error = message;
    m_notice.reset();
    appStyle::setFieldError(input(), message.has_value());
    showFoot();
}

std::optional<CvMoney> CorvaneTextField::amount() const
{
    return amountText::read(text(), m_options.amountSign, std::nullopt, m_options.number).value;
}

void CorvaneTextField::setPasswordVisible(bool visible)
{
    if (m_options.mode != Mode::Password)
        return;
    m_passwordVisible = visible;
    refreshEye();
}

void CorvaneTextField::refreshEye()
{
    if (!m_visibilityAction)
        return;
    m_lineEdit->setEchoMode(m_passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
    const QString glyph = m_passwordVisible ? kEyeOpen : kEyeCrossed;
    m_visibilityAction->setIconText(glyph);
    m_visibilityAction->setIcon(iconImage(CvIcon::fromGlyph(glyph), CorvaneTheme::of(this).secondaryText()));
}

void CorvaneTextField::fitLines()
{
    if (!m_textEdit)
        return;
    // As high as the given number of lines in the font the style gives the input, plus its
    // frame and the document's margins. That font is known once the input is polished; the
    // field fits it then (event()) rather than polish it early, before the field stands in the
    // window that shows it, where it would be styled again.
    if (!m_textEdit->testAttribute(Qt::WA_WState_Polished))
        return;
    int lines = qMax(1, m_options.lines);
    // A plain text's layout measures the document in lines (wrapped ones included).
    if (m_options.maxLines > lines)
        lines = qBound(lines, qCeil(m_textEdit->document()->size().height()), m_options.maxLines);
    const int margins = 2 * int(m_textEdit->document()->documentMargin());
    m_textEdit->setFixedHeight(m_textEdit->fontMetrics().lineSpacing() * lines + margins +
                               2 * m_textEdit->frameWidth());
    keepRoomForText();
}

void CorvaneTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The wrapped lines, and so the height they need, follow the width.
    if (event->oldSize().width() != width())
        keepRoomForText();
}

void CorvaneTextField::keepRoomForText()
{
    // A label or message that wraps takes more lines at the field's width than the layouts
    // around it count on (they measure wrapped text at other widths). Held as the field's
    // minimum, that height makes a crowded form grow or scroll instead of squeezing the input
    // and cutting its text when a message shows. Set after the layout pass under way, which
    // would otherwise lay the field out again at its old height.
    if (m_roomPending)
        return;
    m_roomPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_roomPending = false;
            if (width() <= 0)
                return;
            const int needed =
                qMax(layout()->totalHeightForWidth(width()), layout()->totalMinimumSize().height());
            if (needed != minimumHeight())
                setMinimumHeight(needed);
        },
        Qt::QueuedConnection);
}

bool CorvaneTextField::event(QEvent *event)
{
    if (event->type() == QEvent::ChildPolished && static_cast<QChildEvent *>(event)->child() == m_textEdit)
        fitLines();
    return QWidget::event(event);
}

bool CorvaneTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEdit &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitLines();
    return QWidget::eventFilter(watched, event);
}

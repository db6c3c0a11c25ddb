#pragma once

#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"
#include "kit/model/text_bound.h"
#include "kit/model/validators.h"
#include "kit/util/cv_money.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class BoundedNumberValidator;
class BoundedTextValidator;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The labelled text field of every form: a label above the input, a hint inside it while it is
// empty, and the error message under it. The text lives in the screen model's controller; the
// field shows it and writes every edit back, and a change made to the controller (a prefill)
// shows in the field at once.
//
// The validator runs only when the form asks (`validate`), never while the user types; its
// message stays under the field, with the field drawn in the error colour, until the next
// validation or `clearError`.
//
// A field with a bound (the length its column keeps, from the backend's list of bounds) stops at
// it: what is typed or pasted past it is left out, and the field says so under its input ("Se
// pegaron solo los primeros 40 caracteres: el campo admite hasta 100."). A long one (a comment, a
// description) shows under its input how much of it is used ("12 / 1000"). A field of a number (an
// amount, digits) with a bound (the largest its column keeps) takes no edit that would put it past
// the bound, says the bound under its input ("El monto no puede superar $999,999,999,999.99.") and
// fails validation with it for a number put in past it.
class CorvaneTextField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneTextField)

public:
    enum class Mode {
        Text,
        // Hidden text with an eye at the end (open while the text shows, crossed out while
        // hidden) that keyboard traversal skips.
        Password,
        // Only the digits 0 to 9: any other character typed, pasted or given by the screen
        // is dropped.
        Digits,
        // A typed amount, read by CvMoney::parse (a comma or a point before the cents); an
        // unreadable text fails validation with CvMoney's message.
        Amount,
        // An e-mail address: the keyboard hints of one. The screen gives the e-mail rule as
        // the validator.
        Email,
        // Several lines; Enter starts a new line and Tab moves on.
        MultiLine,
    };

    struct Options {
        QString label;
        QString hint;
        Mode mode = Mode::Text;
        // Runs first on `validate`; its message wins over the amount check.
        FieldValidator validator;
        // MultiLine: how many lines of text the input is high.
        int lines = 2;
        // MultiLine: when above `lines`, the input grows with its text up to this many lines
        // (wrapped lines counted) and scrolls beyond them.
        int maxLines = 0;
        // Amount: whether a negative amount is accepted, and whether an empty text passes
        // (the amount is then none) instead of asking for an amount.
        CvMoney::Sign amountSign = CvMoney::Sign::nonNegative;
        bool emptyAmountAllowed = false;
        // Password: whether the text shows at first.
        bool passwordVisible = false;
        // The longest text the field takes; none without one. A text the screen puts in that is
        // longer (saved before the bound) stays, and may only get shorter.
        TextBound bound{};
        // Amount and digits: the largest number the field takes (digits count whole units of it);
        // none without one.
        NumberBound number{};
    };

    // The controller is not owned and must outlive the field (the screen's model holds both).
    CorvaneTextField(FormFieldController<QString> *controller, Options options, QWidget *parent = nullptr);
    ~CorvaneTextField() override;

    Mode mode() const { return m_options.mode; }
    const TextBound &bound() const { return m_options.bound; }
    // Amount and digits: the largest number the field takes; none without one.
    const NumberBound &numberBound() const { return m_options.number; }
    // A long field: what the count under the input says ("12 / 1000"); empty for the others.
    QString counterText() const;
    QString label() const { return m_options.label; }
    QString text() const;

    // Runs the validator (and, in amount mode, reads the amount), shows the message or clears
    // it, and tells whether the text passed.
    bool validate();
    // Validates every field (each shows its own message); true when all passed.
    static bool validateAll(const QList<CorvaneTextField *> &fields);
    // The message shown under the field; none while it shows none.
    std::optional<QString> errorText() const { return m_error; }
    // Shows a message of the screen's own (none clears it).
    void setErrorText(const std::optional<QString> &message);
    void clearError() { setErrorText(std::nullopt); }
    // What the field says of the last edit it did not take whole (a paste cut at the bound, a
    // digit past the number's bound), shown under the input in the message's place until the text
    // changes again or the field is validated; none otherwise.
    std::optional<QString> noticeText() const { return m_notice; }

    // Amount mode: the amount the text denotes; none when it does not read as one.
    std::optional<CvMoney> amount() const;

    // Enter in this field moves the keyboard focus to `next` (another field, a button). Without
    // it Enter does nothing; it never submits a form. Not in multi-line mode.
    void setNext(QWidget *next) { m_next = next; }

    // Password mode: whether the text shows.
    bool isPasswordVisible() const { return m_passwordVisible; }
    void setPasswordVisible(bool visible);
    // Password mode: the eye at the end of the input; none in the other modes.
    QAction *visibilityAction() const { return m_visibilityAction; }

    // The input itself: a line edit, or in multi-line mode a plain-text edit.
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPlainTextEdit *textEdit() const { return m_textEdit; }
    QWidget *input() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Keeps the field's minimum height at what its label, input and message take at its width,
    // once the current layout pass is over.
    void keepRoomForText();
    void showControllerValue();
    void writeToController(const QString &text);
    // Multi-line: leaves out what the last change put past the bound; true when it did (the text
    // changes again).
    bool keepWithinBound();
    // An edit put `added` letters in and the bound kept `kept` of them: the field says so.
    void tellLeftOut(qsizetype kept, qsizetype added, const QString &result);
    void setNotice(const std::optional<QString> &notice, const QString &at);
    // The line under the input: the notice while there is one, else the message.
    void showFoot();
    void textEdited();
    void showCount();
    void fitLines();
    void refreshEye();

    QPointer<FormFieldController<QString>> m_controller;
    Options m_options;
    QLabel *m_label = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_counter = nullptr;
    BoundedTextValidator *m_lineBound = nullptr;
    BoundedNumberValidator *m_numberBound = nullptr;
    // Multi-line: the text before the last change, and where that change put its text in.
    QString m_held;
    int m_changeAt = 0;
    int m_changeAdded = 0;
    bool m_puttingIn = false;
    QAction *m_visibilityAction = nullptr;
    QPointer<QWidget> m_next;
    std::optional<QString> m_error;
    std::optional<QString> m_notice;
    // The text the notice was given for: it goes once the text is another.
    QString m_noticeAt;
    bool m_passwordVisible = false;
    bool m_roomPending = false;
};

// The labelled text field driven by keys and pastes in a shown window.
#include "support/patience.h"
#include "support/test_main.h"

#include "kit/controls/corvane_text_field.h"
#include "kit/theme/app_style.h"
#include "screens/auth/login_model.h"
#include "support/restyle_counter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(CorvaneTextField::Mode)

namespace {

enum class Rule { none, required, email };

FieldValidator validatorFor(Rule rule)
{
    switch (rule) {
    case Rule::none:
        return {};
    case Rule::required:
        return requiredTextRule;
    case Rule::email:
        return LoginModel::emailAddressTextControllerValidator;
    }
    return {};
}

// Types text key by key; QTest::keyClicks handles ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A shown, active window holding fields one under the other.
struct Form {
    Form()
    {
        window.resize(420, 600);
        layout = new QVBoxLayout(&window);
    }
    CorvaneTextField *add(CorvaneTextField::Options options, const QString &initial = {})
    {
        controllers.push_back(std::make_unique<FormFieldController<QString>>(initial));
        auto *field = new CorvaneTextField(controllers.back().get(), std::move(options), &window);
        layout->addWidget(field);
        return field;
    }
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window, velmora::test::kPatience);
    }
    FormFieldController<QString> &controller(int index) const { return *controllers.at(index); }

    std::vector<std::unique_ptr<FormFieldController<QString>>> controllers;
    QWidget window;
    QVBoxLayout *layout;
};

CorvaneTextField::Options optionsOf(CorvaneTextField::Mode mode, Rule rule = Rule::none)
{
    CorvaneTextField::Options options;
    options.label = QStringLiteral("Campo");
    options.hint = QStringLiteral("Ingrese un valor...");
    options.mode = mode;
    options.validator = validatorFor(rule);
    return options;
}

} // namespace

Q_DECLARE_METATYPE(Rule)

class TestTextField final : public QObject
{
    Q_OBJECT

private slots:
    // A message under a field takes a line of its own: the input keeps its place and its height,
    // the field's wrapped label keeps its lines, and the field below moves down by the message's
    // line and no more. The form is a narrow column in a wider scrolling page, as the
    // registration pages are: the page measures the wrapped label at its own, wider width, and
    // would give the form less than it needs, cutting the label and squeezing the input.
    void aMessageKeepsTheFieldsBox()
    {
        QScrollArea page;
        page.setWidgetResizable(true);
        auto *column = new QWidget;
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 12, 0, 12);
        auto *form = new QWidget(column);
        form->setFixedWidth(240);
        auto *formLayout = new QVBoxLayout(form);
        formLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->addWidget(form, 0, Qt::AlignHCenter);
        columnLayout->addStretch(1);
        page.setWidget(column);

        FormFieldController<QString> idText{QString()};
        FormFieldController<QString> phoneText{QString()};
        CorvaneTextField::Options idOptions = optionsOf(CorvaneTextField::Mode::Text, Rule::required);
        idOptions.label =
            QStringLiteral("Número de identificación nacional (DNI, CURP, Cédula de Identidad, etc)");
        auto *id = new CorvaneTextField(&idText, idOptions, form);
        auto *phone = new CorvaneTextField(&phoneText, optionsOf(CorvaneTextField::Mode::Text), form);
        formLayout->addWidget(id);
        formLayout->addWidget(phone);

        page.resize(720, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        const auto label = id->findChild<QLabel *>(QStringLiteral("fieldLabel"));
        const auto labelFits = [&] { return label->height() >= label->heightForWidth(label->width()); };
        QTRY_VERIFY(labelFits());
        // Then as high as the form needs without a message (its own layout measures it at its
        // width), so that the message makes the page scroll.
        const int natural = formLayout->totalHeightForWidth(form->width());
        const QMargins around = columnLayout->contentsMargins();
        page.resize(720, natural + around.top() + around.bottom() + 2 * page.frameWidth());
        QTRY_COMPARE(form->height(), natural);
        QTRY_COMPARE(page.viewport()->height(), column->height());
        QVERIFY(labelFits());
        QVERIFY(label->heightForWidth(label->width()) > label->fontMetrics().lineSpacing()); // it wraps
        const QRect input(id->lineEdit()->mapTo(form, QPoint()), id->lineEdit()->size());
        const int phoneTop = phone->mapTo(form, QPoint()).y();
        QCOMPARE(input.height(), id->lineEdit()->sizeHint().height());

        QVERIFY(!id->validate());
        const auto message = id->findChild<QLabel *>(QStringLiteral("fieldError"));
        const int messageLine = message->heightForWidth(id->width()) + id->layout()->spacing();
        QTRY_COMPARE(phone->mapTo(form, QPoint()).y(), phoneTop + messageLine);
        QCOMPARE(QRect(id->lineEdit()->mapTo(form, QPoint()), id->lineEdit()->size()), input);
        QVERIFY(labelFits());
        QVERIFY(message->isVisible());
        QCOMPARE(message->height(), message->heightForWidth(message->width()));
        QCOMPARE(phone->lineEdit()->height(), phone->lineEdit()->sizeHint().height());
    }

    // What a form's validation shows under a field for what was typed; "" is no message.
    void validation_data()
    {
        using Mode = CorvaneTextField::Mode;
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("cents"); // amount mode: the amount read, -1 for none

        QTest::newRow("required, empty") << Mode::Text << Rule::required << ""
                                         << "Campo requerido" << qint64(-1);
        QTest::newRow("required, blanks pass") << Mode::Text << Rule::required << "   "
                                               << "" << qint64(-1);
        QTest::newRow("required, a name") << Mode::Text << Rule::required << "Bebidas"
                                          << "" << qint64(-1);
        QTest::newRow("no rule, empty") << Mode::Text << Rule::none << ""
                                        << "" << qint64(-1);
        QTest::newRow("e-mail, empty") << Mode::Email << Rule::email << ""
                                       << "Campo requerido" << qint64(-1);
        QTest::newRow("e-mail, not an address") << Mode::Email << Rule::email << "ana@"
                                                << "Tiene que ser un email válido" << qint64(-1);
        QTest::newRow("e-mail, an address") << Mode::Email << Rule::email << "ana@example.com"
                                            << "" << qint64(-1);
        QTest::newRow("password, empty") << Mode::Password << Rule::required << ""
                                         << "Campo requerido" << qint64(-1);

        QTest::newRow("amount, decimal comma") << Mode::Amount << Rule::none << "1500,50"
                                               << "" << qint64(150050);
        QTest::newRow("amount, decimal point") << Mode::Amount << Rule::none << "1500.50"
                                               << "" << qint64(150050);
        QTest::newRow("amount, thousands and cents") << Mode::Amount << Rule::none << "1.500,50"
                                                     << "" << qint64(150050);
        QTest::newRow("amount, letters")
            << Mode::Amount << Rule::none << "abc"
            << "Ingrese un monto válido: solo números, con una coma o un punto antes de los centavos."
            << qint64(-1);
        QTest::newRow("amount, empty") << Mode::Amount << Rule::none << ""
                                       << "Ingrese un monto." << qint64(-1);
        QTest::newRow("amount, empty and required") << Mode::Amount << Rule::required << ""
                                                    << "Campo requerido" << qint64(-1);
        QTest::newRow("amount, thousands mark alone") << Mode::Amount << Rule::none << "1.500"
                                                      << "No se puede saber si el punto o la coma separa "
                                                         "miles o centavos. Escriba el monto sin separador "
                                                         "de miles, por ejemplo 1500 o 1500,50."
                                                      << qint64(-1);
    }
    void validation()
    {
        QFETCH(CorvaneTextField::Mode, mode);
        QFETCH(Rule, rule);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(qint64, cents);

        Form form;
        CorvaneTextField *field = form.add(optionsOf(mode, rule));
        QVERIFY(form.show());
        field->setFocus();
        typeText(field->lineEdit(), typed);
        QCOMPARE(form.controller(0).value(), typed);
        // Typing alone never shows a message.
        QVERIFY(!field->errorText());

        QCOMPARE(field->validate(), message.isEmpty());
        QCOMPARE(field->errorText().value_or(QString()), message);
        auto *shown = field->findChild<QLabel *>(QStringLiteral("fieldError"));
        QCOMPARE(shown->isVisible(), !message.isEmpty());
        QCOMPARE(shown->text(), message);
        QCOMPARE(field->lineEdit()->property("cvError").toString(),
                 message.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
        if (mode == CorvaneTextField::Mode::Amount) {
            const std::optional<CvMoney> amount = field->amount();
            QCOMPARE(amount.has_value(), cents >= 0);
            if (amount)
                QCOMPARE(amount->cents(), cents);
        }
    }

    // A shown message stays while the user types; the next validation decides again.
    void messageStaysUntilTheNextValidation()
    {
        Form form;
        int runs = 0;
        CorvaneTextField::Options options = optionsOf(CorvaneTextField::Mode::Text);
        options.validator = [&runs](const QString &text) {
            ++runs;
            return requiredTextRule(text);
        };
        CorvaneTextField *field = form.add(options);
        QVERIFY(form.show());
        QVERIFY(!field->validate());
        field->setFocus();
        typeText(field->lineEdit(), QStringLiteral("Postres"));
        QCOMPARE(runs, 1);
        QCOMPARE(field->errorText(), std::optional<QString>(QStringLiteral("Campo requerido")));
        QVERIFY(field->validate());
        QVERIFY(!field->errorText());
        QVERIFY(!field->findChild<QLabel *>(QStringLiteral("fieldError"))->isVisible());
    }

    // Digits mode keeps the digits of whatever is typed or pasted.
    void digitsOnly_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("kept");
        QTest::newRow("typed letters") << false << "12ab34"
                                       << "1234";
        QTest::newRow("typed signs and blanks") << false << "+54 9"
                                                << "549";
        QTest::newRow("pasted phone number") << true << "+54 (11) 4567-8901"
                                             << "541145678901";
        QTest::newRow("pasted words only") << true << "sin número"
                                           << "";
        QTest::newRow("pasted digits") << true << "30123456"
                                       << "30123456";
    }
    void digitsOnly()
    {
        QFETCH(bool, paste);
        QFETCH(QString, entered);
        QFETCH(QString, kept);
        Form form;
        CorvaneTextField *field = form.add(optionsOf(CorvaneTextField::Mode::Digits));
        QVERIFY(form.show());
        field->setFocus();
        if (paste) {
            QApplication::clipboard()->setText(entered);
            QTest::keySequence(field->lineEdit(), QKeySequence::Paste);
        } else {
            typeText(field->lineEdit(), entered);
        }
        QCOMPARE(field->text(), kept);
        QCOMPARE(form.controller(0).value(), kept);
    }

    // A field stops at its bound: what is typed or pasted past it is left out, the part that went
    // in last, in the bound's unit (a letter as a database counts it, an emoji one; or bytes of
    // UTF-8), and the field says so under its input (how much of a paste it kept) until the text
    // changes again. A text put in by the screen that is longer stays whole and only gets shorter.
    // A long field shows what it holds of its bound.
    void stopsAtItsBound_data()
    {
        QTest::addColumn<CorvaneTextField::Mode>("mode");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("bytes");
        QTest::addColumn<QString>("prefilled");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("kept");
        // What the field says under its input once it left something out.
        QTest::addColumn<QString>("said");
        using Mode = CorvaneTextField::Mode;
        const QString typedPast = QStringLiteral("El campo admite hasta 10 caracteres.");
        const QString tenPasted =
            QStringLiteral("Se pegaron solo los primeros 10 caracteres: el campo admite hasta 10.");
        QTest::newRow("a name typed past it")
            << Mode::Text << 10 << false << "" << false << "Milanesa napolitana"
            << "Milanesa n" << typedPast;
        QTest::newRow("a name pasted past it")
            << Mode::Text << 10 << false << "" << true << "Milanesa napolitana"
            << "Milanesa n" << tenPasted;
        QTest::newRow("typed after a prefill") << Mode::Text << 10 << false << "Mesa" << false << " del fondo"
                                               << "Mesa del f" << typedPast;
        QTest::newRow("pasted after a prefill")
            << Mode::Text << 10 << false << "Mesa" << true << " del fondo"
            << "Mesa del f"
            << "Se pegaron solo los primeros 6 caracteres: el campo admite hasta 10.";
        QTest::newRow("pasted into a full field")
            << Mode::Text << 10 << false << "Mesa del f" << true << "ondo"
            << "Mesa del f"
            << "No se pegó nada: el campo admite hasta 10.";
        QTest::newRow("a longer prefill stays")
            << Mode::Text << 10 << false << "Milanesa napolitana" << false << "!"
            << "Milanesa napolitana" << typedPast;
        QTest::newRow("an emoji is one letter")
            << Mode::Text << 3 << false << "" << true << "a😀bc"
            << "a😀b"
            << "Se pegaron solo los primeros 3 caracteres: el campo admite hasta 3.";
        QTest::newRow("digits, then the bound") << Mode::Digits << 5 << false << "" << false << "12a34567"
                                                << "12345"
                                                << "El campo admite hasta 5 caracteres.";
        QTest::newRow("bytes of a password") << Mode::Password << 6 << true << "" << false << "ñandú"
                                             << "ñand"
                                             << "El campo admite hasta 6 bytes.";
        QTest::newRow("within the bound") << Mode::Text << 10 << false << "" << true << "Milanesa"
                                          << "Milanesa"
                                          << "";
        QTest::newRow("a comment typed past it")
            << Mode::MultiLine << 10 << false << "" << false << "Sin sal\nsin ajo"
            << "Sin sal\nsi" << typedPast;
        QTest::newRow("a comment pasted past it")
            << Mode::MultiLine << 10 << false << "" << true << "Sin sal, sin ajo"
            << "Sin sal, s" << tenPasted;
        QTest::newRow("a longer comment stays")
            << Mode::MultiLine << 10 << false << "Sin sal, sin ajo" << false << "!"
            << "Sin sal, sin ajo" << typedPast;
    }
    void stopsAtItsBound()
    {
        QFETCH(CorvaneTextField::Mode, mode);
        QFETCH(int, maximum);
        QFETCH(bool, bytes);
        QFETCH(QString, prefilled);
        QFETCH(bool, paste);
        QFETCH(QString, entered);
        QFETCH(QString, kept);
        QFETCH(QString, said);
        Form form;
        CorvaneTextField::Options options = optionsOf(mode);
        options.bound = {maximum, bytes ? TextBound::Unit::utf8Bytes : TextBound::Unit::characters};
        CorvaneTextField *field = form.add(options, prefilled);
        QVERIFY(form.show());
        QCOMPARE(field->text(), prefilled);
        QWidget *input = field->input();
        input->setFocus();
        if (field->lineEdit())
            field->lineEdit()->end(false);
        else
            field->textEdit()->moveCursor(QTextCursor::End);
        if (paste) {
            QApplication::clipboard()->setText(entered);
            QTest::keySequence(input, QKeySequence::Paste);
        } else {
            for (const QChar c : entered) {
                if (c == u'\n')
                    QTest::keyClick(input, Qt::Key_Return);
                else
                    typeText(input, QString(c));
            }
        }
        QCOMPARE(field->text(), kept);
        QCOMPARE(form.controller(0).value(), kept);
        QCOMPARE(field->noticeText().value_or(QString()), said);
        const QLabel *foot = field->findChild<QLabel *>(QStringLiteral("fieldError"));
        QCOMPARE(foot->isVisible() ? foot->text() : QString(), said);
        // The sentence goes with the next change of the text.
        if (!said.isEmpty() && prefilled.size() <= maximum) {
            QTest::keyClick(input, Qt::Key_Backspace);
            QCOMPARE(field->noticeText(), std::nullopt);
            QVERIFY(!foot->isVisible());
        }
        // Text deleted from a longer one that was put in may not come back.
        if (prefilled.size() > maximum) {
            QTest::keyClick(input, Qt::Key_Backspace);
            typeText(input, QStringLiteral("xy"));
            QCOMPARE(field->text(), prefilled.chopped(1));
        }
    }

    // A long field (a comment, a description) says how much of its bound it holds, from its first
    // showing and as the person types; a short one (a name) says nothing.
    void aLongFieldCountsWhatItHolds()
    {
        Form form;
        CorvaneTextField::Options comment = optionsOf(CorvaneTextField::Mode::MultiLine);
        comment.bound = {1000};
        CorvaneTextField::Options name = optionsOf(CorvaneTextField::Mode::Text);
        name.bound = {100};
        CorvaneTextField *commentField = form.add(comment, QStringLiteral("Sin sal"));
        CorvaneTextField *nameField = form.add(name, QStringLiteral("Ana"));
        QVERIFY(form.show());
        QCOMPARE(commentField->counterText(), QStringLiteral("7 / 1000"));
        QVERIFY(commentField->findChild<QLabel *>(QStringLiteral("fieldCounter"))->isVisible());
        commentField->textEdit()->setFocus();
        commentField->textEdit()->moveCursor(QTextCursor::End);
        typeText(commentField->textEdit(), QStringLiteral(", sin ajo"));
        QCOMPARE(commentField->counterText(), QStringLiteral("16 / 1000"));
        QApplication::clipboard()->setText(QString(1200, u'a'));
        QTest::keySequence(commentField->textEdit(), QKeySequence::Paste);
        QCOMPARE(commentField->text().size(), 1000);
        QCOMPARE(commentField->counterText(), QStringLiteral("1000 / 1000"));
        QCOMPARE(nameField->counterText(), QString());
        QVERIFY(!nameField->findChild<QLabel *>(QStringLiteral("fieldCounter")));
    }

    // The eye shows and hides the password; Tab goes from the password to the next field.
    void passwordEye()
    {
        Form form;
        CorvaneTextField *password = form.add(optionsOf(CorvaneTextField::Mode::Password));
        CorvaneTextField *next = form.add(optionsOf(CorvaneTextField::Mode::Password));
        QVERIFY(form.show());
        QAction *eye = password->visibilityAction();
        QVERIFY(eye);

        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(eye->iconText(), QStringLiteral("visibility_off"));
        eye->trigger();
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(eye->iconText(), QStringLiteral("visibility"));
        eye->trigger();
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(eye->iconText(), QStringLiteral("visibility_off"));

        password->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), password->lineEdit());
        QTest::keyClick(password->lineEdit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next->lineEdit());
    }

    // Enter moves on only where the screen asked; it never leaves a field otherwise.
    void enterMovesOnWhereAsked()
    {
        Form form;
        CorvaneTextField *first = form.add(optionsOf(CorvaneTextField::Mode::Email));
        CorvaneTextField *second = form.add(optionsOf(CorvaneTextField::Mode::Password));
        first->setNext(second);
        QVERIFY(form.show());
        first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first->lineEdit());
        QTest::keyClick(first->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second->lineEdit());
        QTest::keyClick(second->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second->lineEdit());
    }

    // A value the screen puts into the controller (a prefill) shows at once, cursor at the end,
    // and in digits mode only its digits stay, in the field and the controller alike; every edit
    // goes back to the controller.
    void boundToItsController()
    {
        Form form;
        CorvaneTextField *field = form.add(optionsOf(CorvaneTextField::Mode::Digits), QStringLiteral("1"));
        QVERIFY(form.show());
        QCOMPARE(field->text(), QStringLiteral("1"));
        form.controller(0).setValue(QStringLiteral("+54 11 4567"));
        QCOMPARE(field->text(), QStringLiteral("54114567"));
        QCOMPARE(form.controller(0).value(), QStringLiteral("54114567"));
        QCOMPARE(field->lineEdit()->cursorPosition(), 8);
        field->setFocus();
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(form.controller(0).value(), QStringLiteral("5411456"));
        form.controller(0).reset();
        QCOMPARE(field->text(), QStringLiteral("1"));
    }

    // Multi-line mode is the given number of lines high; Enter starts a new line.
    void multiLine_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("two lines") << 2;
        QTest::newRow("four lines") << 4;
    }
    void multiLine()
    {
        QFETCH(int, lines);
        Form form;
        CorvaneTextField::Options options = optionsOf(CorvaneTextField::Mode::MultiLine);
        options.lines = lines;
        CorvaneTextField *field = form.add(options);
        QVERIFY(form.show());
        QPlainTextEdit *edit = field->textEdit();
        QVERIFY(edit);
        const int lineHeight = edit->fontMetrics().lineSpacing();
        const int textHeight = edit->viewport()->height() - 2 * int(edit->document()->documentMargin());
        QVERIFY2(textHeight >= lines * lineHeight && textHeight < (lines + 1) * lineHeight,
                 qPrintable(QStringLiteral("%1 px for lines of %2 px").arg(textHeight).arg(lineHeight)));

        field->setFocus();
        typeText(edit, QStringLiteral("Sin sal"));
        QTest::keyClick(edit, Qt::Key_Return);
        typeText(edit, QStringLiteral("Sin hielo"));
        QCOMPARE(form.controller(0).value(), QStringLiteral("Sin sal\nSin hielo"));
    }

    // A multi-line field made before the form that holds it is styled once, under that form,
    // and still takes its number of lines in the font the form's style gives it.
    void multiLineMadeApart_data() { multiLine_data(); }
    void multiLineMadeApart()
    {
        QFETCH(int, lines);
        appStyle::install(*qApp);
        velmora::test::RestyleCounter counter;
        FormFieldController<QString> text{QString()};
        CorvaneTextField::Options options = optionsOf(CorvaneTextField::Mode::MultiLine);
        options.lines = lines;
        auto *field = new CorvaneTextField(&text, options);
        Form form;
        form.layout->addWidget(field);
        QVERIFY(form.show());
        QPlainTextEdit *edit = field->textEdit();
        const int lineHeight = edit->fontMetrics().lineSpacing();
        const int textHeight = edit->viewport()->height() - 2 * int(edit->document()->documentMargin());
        QVERIFY2(textHeight >= lines * lineHeight && textHeight < (lines + 1) * lineHeight,
                 qPrintable(QStringLiteral("%1 px for lines of %2 px").arg(textHeight).arg(lineHeight)));
        // The input's scroll bars are measured, so styled, as the input is made: the toolkit's own.
        QStringList restyled = counter.restyledIn(field);
        restyled.removeIf([](const QString &name) { return name.startsWith(QStringLiteral("QScrollBar#")); });
        QCOMPARE(restyled, QStringList());
    }
};

VELMORA_TEST(TestTextField)
#include "tst_text_field.moc"

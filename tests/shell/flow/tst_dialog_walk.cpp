// Every dialog the window opens, walked in the real window against the seeded stand-in as the demo
// owner, each found by walking its widgets rather than by a list of its controls:
// - the wheel turned over each control holding a value (a slider, a spin box, a date or time
//   edit, a drop-down) that the person is not in changes no value, and scrolls what holds it;
// - a dialog with a field a person types into declares its unsaved input to the rule the record
//   dialogs use, and what is typed into each field is held (closing the window or signing out
//   asks first);
// - every field a person types into stops at a bound, the one its column has (an amount's and a
//   number's too), but for those a setting of this computer bounds, each named.
// And the window's request handlers are all walked. Nothing is written.
#include "app_state.h"
#include "backend/api_requests/api_manager.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_unsaved_input.h"
#include "kit/theme/keyboard_rules.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/cash/cash_count_details_request.h"
#include "screens/menu/crud_category_widget.h"
#include "screens/menu/crud_subcategory_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/create_simple_order_request.h"
#include "screens/settings/crud_loyalty_widget.h"
#include "support/answer_waits.h"
#include "support/app_dialogs.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

using namespace velmora::test;

namespace {

// The requests the window answers with no dialog of fields: the help (a web page or the
// browser), an address opened outside, and the tickets printed through the system's printing.
const QStringList kNoDialog{QStringLiteral("HelpPageRequest"), QStringLiteral("OpenAddressRequest"),
                            QStringLiteral("PrintControlTicketRequest"),
                            QStringLiteral("PrintArgTicketRequest"),
                            QStringLiteral("PrintLoyaltyTicketRequest")};

// Fields that hold no input to keep, by dialog and field (none: all of the dialog's), and why.
struct NotInput {
    QString dialog;
    QString field;
    const char *why;
};
const NotInput kNotInput[] = {
    {QStringLiteral("client search"), QString(), "a search: what is typed finds clients and is kept nowhere"},
    {QStringLiteral("discounts"), QString(),
     "closing sends nothing and the order keeps the discounts it had (its frame holds none by design)"},
    {QStringLiteral("invitation"), QStringLiteral("lookupField"),
     "the address looked up finds the person; the form it leads to holds what is typed"},
};

bool holdsNoInput(const QString &dialog, const QWidget *input)
{
    for (const NotInput &each : kNotInput)
        if (each.dialog == dialog)
            for (const QWidget *up = input; up; up = up->parentWidget())
                if (each.field.isEmpty() || up->objectName() == each.field)
                    return true;
    return false;
}

// Fields bound by a setting of this computer rather than by a column of the backend, by dialog and
// field, and what bounds each.
struct BoundHere {
    QString dialog;
    QString field;
    const char *by;
};
const BoundHere kBoundHere[] = {
    {QStringLiteral("printing"), QStringLiteral("widthField"),
     "the paper widths this computer's printer takes: the model reads the width and says which it takes"},
};

const BoundHere *boundHere(const QString &dialog, const QWidget *field)
{
    for (const BoundHere &each : kBoundHere)
        if (each.dialog == dialog && field->objectName() == each.field)
            return &each;
    return nullptr;
}

// The value a control holds, as the person sees it.
QString valueOf(QWidget *control)
{
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        return QString::number(slider->value());
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        return spin->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return QString::number(combo->currentIndex()) + u' ' + combo->currentText();
    if (auto *tabs = qobject_cast<QTabBar *>(control))
        return QString::number(tabs->currentIndex());
    return QString();
}

// "class name" of a widget, for a report.
QString nameOf(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    for (const QWidget *up = widget; up; up = up->parentWidget())
        if (!up->objectName().isEmpty() && up->objectName() != QStringLiteral("fieldInput"))
            return name + u' ' + up->objectName();
    return name;
}

// The controls holding a value the wheel could change, shown in `root`.
QList<QWidget *> valueControlsIn(QWidget *root)
{
    QList<QWidget *> controls;
    for (QWidget *widget : root->findChildren<QWidget *>())
        if (widget->isVisible() && KeyboardRules::takesValueFromTheWheel(widget))
            controls << widget;
    return controls;
}

// Whether `widget` is an input a person types text into (not one inside a spin box or a box of
// choices, which take values).
bool typesText(const QWidget *widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QAbstractSpinBox *>(up) || qobject_cast<const QComboBox *>(up))
            return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    return false;
}

QString textOf(const QWidget *input)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(input))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(input))
        return plain->toPlainText();
    if (const auto *text = qobject_cast<const QTextEdit *>(input))
        return text->toPlainText();
    return QString();
}

QList<QWidget *> textInputsIn(QWidget *root)
{
    QList<QWidget *> inputs;
    for (QWidget *widget : root->findChildren<QWidget *>())
        if (typesText(widget))
            inputs << widget;
    return inputs;
}

// The kit field an input belongs to, if any.
CorvaneTextField *fieldOf(QWidget *input)
{
    for (QWidget *up = input->parentWidget(); up; up = up->parentWidget())
        if (auto *field = qobject_cast<CorvaneTextField *>(up))
            return field;
    return nullptr;
}

// The requests the window answers (src/app_screens.cpp).
QStringList handledRequests()
{
    QFile file(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/src/app_screens.cpp"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString source = QString::fromUtf8(file.readAll());
    static const QRegularExpression handled(QStringLiteral(R"(requests\.handle<(\w+)>)"));
    QStringList names;
    for (const QRegularExpressionMatch &each : handled.globalMatch(source))
        names << each.captured(1);
    return names;
}

} // namespace

class TestDialogWalk final : public QObject
{
    Q_OBJECT

    DemoOwnerWindow m_owner;
    AppSession *m_app = nullptr;

    // The window at `width`, with nothing on its way.
    [[nodiscard]] bool at(int width)
    {
        for (int step = 0; step < 3 && m_app->window->width() != width; ++step) {
            m_app->window->resize(width, 640);
            settle();
        }
        return m_app->window->width() == width && quiet(*m_app->session->api().network());
    }

    // The walked dialogs: those of the requests, the count details and the simple order, which
    // the pages open from a count and a sector, and the menu's forms opened from the menu's rows.
    QList<AppDialog> dialogs()
    {
        QList<AppDialog> all = appDialogs(*m_app);
        CvSession *session = m_app->session.get();
        QWidget *window = m_app->window;
        ScreenRequests &requests = session->requests();
        const CashCountsStruct count =
            demoRow<CashCountsStruct>(*m_app,
                                      QStringLiteral("/CASH_COUNTS?select=*&limit=1&closed_at=is.null"))
                .value_or(CashCountsStruct());
        QString simpleSector;
        for (const SectorsStruct &sector : m_app->state().cacheManager().sectors())
            if (sector.branchId() == kDemoBranch && sector.isSimple())
                simpleSector = sector.sectorId();
        const QString category =
            demoRow<CategoriesStruct>(*m_app, QStringLiteral("/CATEGORIES?select=*&limit=1"))
                .value_or(CategoriesStruct())
                .categoryId();
        all << AppDialog{QStringLiteral("count details"), QStringLiteral("CashCountDetailsRequest"),
                         [&requests, count] {
                             CashCountDetailsRequest request{.count = count};
                             auto opening = requests.open(request);
                         }}
            << AppDialog{QStringLiteral("simple order"), QStringLiteral("SimpleOrderRequest"),
                         [&requests, simpleSector] {
                             SimpleOrderRequest request{.sectorId = simpleSector, .onDone = {}};
                             auto opening = requests.open(request);
                         }}
            << AppDialog{QStringLiteral("new category"), QString(),
                         [session, window] {
                             auto opening = CrudCategoryWidget::openAndWait(*session, window, std::nullopt);
                         }}
            << AppDialog{QStringLiteral("new subcategory"), QString(), [session, window, category] {
                             auto opening =
                                 CrudSubcategoryWidget::openAndWait(*session, window, std::nullopt, category);
                         }};
        return all;
    }

    // Opens `dialog` and gives its overlay once it shows with nothing on its way.
    QPointer<CvModalOverlay> open(const AppDialog &dialog)
    {
        dialog.open();
        QPointer<CvModalOverlay> overlay = shown<CvModalOverlay>(m_app->window);
        if (overlay) {
            (void)quiet(*m_app->session->api().network());
            settle();
        }
        return overlay;
    }

    [[nodiscard]] bool close(CvModalOverlay *overlay)
    {
        overlay->finishWith(QVariant());
        return gone<CvModalOverlay>(m_app->window);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_owner.start());
        m_app = m_owner.app.get();
        // This device's register and method for simple orders, without which that dialog closes.
        const CacheManagerStruct &cache = m_app->state().cacheManager();
        const QString cashRegister = cache.cashRegisters().value(0).cashRegisterId();
        const QString method = cache.paymentMethods().value(0).paymentMethodId();
        m_app->state().updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
            preferences.setDefaultCashRegisterId(cashRegister);
            preferences.setDefaultPaymentMethodId(method);
        });
        QVERIFY(openPage(*m_app, QStringLiteral("/home")));
    }

    void cleanupTestCase() { m_owner.app.reset(); }

    // A case that stopped half-way leaves no dialog open for the next.
    void cleanup()
    {
        for (CvModalOverlay *overlay : m_app->window->findChildren<CvModalOverlay *>())
            if (overlay->isVisible())
                overlay->finishWith(QVariant());
        QVERIFY(gone<CvModalOverlay>(m_app->window));
    }

    // Every request the window answers with a dialog is walked.
    void everyRequestsDialogIsWalked()
    {
        const QStringList handled = handledRequests();
        QVERIFY(handled.size() > 20);
        QStringList walked;
        for (const AppDialog &dialog : dialogs())
            walked << dialog.request;
        QStringList missing;
        for (const QString &request : handled)
            if (!walked.contains(request) && !kNoDialog.contains(request))
                missing << request;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not walked: ") + missing.join(u' ')));
    }

    // The wheel turned over each control holding a value, three notches down and three up, with
    // the keyboard elsewhere: every value of the dialog stays as it was, the control takes no
    // keyboard, and a scrolling area holding it scrolls. At the window's width and a narrow one,
    // where the dialogs scroll.
    void theWheelChangesNoValue_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280 px") << 1280;
        QTest::newRow("420 px") << 420;
    }
    void theWheelChangesNoValue()
    {
        QFETCH(int, width);
        QVERIFY(at(width));
        QStringList faults;
        int rolled = 0;
        for (const AppDialog &dialog : dialogs()) {
            const QPointer<CvModalOverlay> overlay = open(dialog);
            QVERIFY2(overlay, qPrintable(dialog.name));
            // The loyalty's cashback, shown with its slider.
            if (auto *loyalty = overlay->findChild<CrudLoyaltyWidget *>();
                loyalty && !loyalty->showsCashback()) {
                loyalty->model()->cashbackController.setValue(true);
                QTRY_VERIFY(loyalty->showsCashback());
                settle();
            }
            for (QWidget *control : valueControlsIn(overlay)) {
                if (!overlay->isAncestorOf(control) || !control->isVisible())
                    continue;
                // The keyboard on another of the dialog's controls, one that holds no value.
                if (control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()))
                    for (QWidget *other : overlay->findChildren<QWidget *>())
                        if (other->isVisible() && (other->focusPolicy() & Qt::TabFocus) &&
                            !other->focusProxy() && !KeyboardRules::takesValueFromTheWheel(other) &&
                            !control->isAncestorOf(other) && !qobject_cast<QLineEdit *>(other)) {
                            other->setFocus(Qt::TabFocusReason);
                            break;
                        }
                revealInScrollAreas(control);
                settle();
                QMap<QWidget *, QString> before;
                for (QWidget *each : valueControlsIn(overlay))
                    before.insert(each, valueOf(each));
                QScrollBar *bar = nullptr;
                for (QWidget *up = control->parentWidget(); up && up != overlay && !bar;
                     up = up->parentWidget())
                    if (auto *area = qobject_cast<QAbstractScrollArea *>(up);
                        area && area->verticalScrollBar()->maximum() > 0)
                        bar = area->verticalScrollBar();
                const QString where = dialog.name + QStringLiteral(": ") + nameOf(control);
                const auto compare = [&](const char *after) {
                    for (auto it = before.cbegin(); it != before.cend(); ++it)
                        if (valueOf(it.key()) != it.value())
                            faults << where + QStringLiteral(" changed ") + nameOf(it.key()) +
                                          QStringLiteral(" from ") + it.value() + QStringLiteral(" to ") +
                                          valueOf(it.key()) + QStringLiteral(" after ") +
                                          QLatin1String(after);
                };
                const int start = bar ? bar->value() : 0;
                rollWheel(control, 3);
                compare("three notches down");
                const int down = bar ? bar->value() : 0;
                rollWheel(control, -3);
                compare("three notches up");
                ++rolled;
                if (control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()))
                    faults << where + QStringLiteral(" took the keyboard");
                if (bar && start < bar->maximum() && down <= start)
                    faults << where + QStringLiteral(" did not scroll what holds it");
            }
            QVERIFY2(close(overlay), qPrintable(dialog.name));
        }
        // The loyalty's slider among them.
        QVERIFY(rolled > 10);
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The loyalty's cashback at 420 px: the dialog scrolls under the wheel over its slider, and the
    // percentage stays; the slider changes it once the person is in it.
    void theCashbackSliderTakesTheWheelOnlyWithTheKeyboard()
    {
        QVERIFY(at(420));
        CrudLoyaltyRequest request;
        auto opening = m_app->session->requests().open(request);
        auto *loyalty = shown<CrudLoyaltyWidget>(m_app->window);
        QVERIFY(loyalty);
        loyalty->model()->cashbackController.setValue(true);
        QTRY_VERIFY(loyalty->showsCashback());
        QSlider *slider = loyalty->slider();
        revealInScrollAreas(slider);
        settle();
        const QString percentage = loyalty->findChild<QLabel *>(QStringLiteral("percentageLabel"))->text();
        QScrollBar *bar = loyalty->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(0);
        revealInScrollAreas(slider);
        const int start = bar->value();
        rollWheel(slider, 3);
        QVERIFY2(bar->value() > start, qPrintable(QStringLiteral("%1 %2").arg(start).arg(bar->value())));
        rollWheel(slider, -3);
        QCOMPARE(loyalty->findChild<QLabel *>(QStringLiteral("percentageLabel"))->text(), percentage);
        QCOMPARE(loyalty->model()->isDirty(), false);

        slider->setFocus(Qt::TabFocusReason);
        revealInScrollAreas(slider);
        rollWheel(slider, 1);
        QVERIFY(loyalty->findChild<QLabel *>(QStringLiteral("percentageLabel"))->text() != percentage);
        CvModalOverlay *overlay = shown<CvModalOverlay>(m_app->window);
        QVERIFY(close(overlay));
    }

    // A dialog with a field a person types into declares its unsaved input, and what is typed
    // into each field is held: the window's close and a sign-out ask before it goes.
    void everyDialogWithAFieldDeclaresWhatIsTyped()
    {
        QVERIFY(at(1280));
        QStringList faults;
        for (const AppDialog &dialog : dialogs()) {
            const QPointer<CvModalOverlay> overlay = open(dialog);
            QVERIFY2(overlay, qPrintable(dialog.name));
            QList<QWidget *> inputs;
            for (QWidget *input : textInputsIn(overlay))
                if (!holdsNoInput(dialog.name, input))
                    inputs << input;
            if (!inputs.isEmpty() && overlay->findChildren<CvUnsavedInput *>().isEmpty())
                faults << dialog.name + QStringLiteral(": a field and no unsaved input declared");
            for (QWidget *input : inputs) {
                input->setFocus(Qt::MouseFocusReason);
                if (auto *line = qobject_cast<QLineEdit *>(input))
                    line->end(false);
                else if (auto *plain = qobject_cast<QPlainTextEdit *>(input))
                    plain->moveCursor(QTextCursor::End);
                const QString before = textOf(input);
                QTest::keyClicks(input, QStringLiteral("7"));
                // A field already as long as it may be takes nothing more.
                if (textOf(input) != before && !CvUnsavedInput::heldIn(m_app->window))
                    faults << dialog.name + QStringLiteral(": what is typed into ") + nameOf(input) +
                                  QStringLiteral(" is not held");
                if (textOf(input) != before)
                    QTest::keyClick(input, Qt::Key_Backspace);
            }
            QVERIFY2(close(overlay), qPrintable(dialog.name));
        }
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every field the dialogs and the clients page show stops at a bound: a field of text at the
    // length its column keeps, an amount at the largest its column keeps, digits at either (a
    // number's column, or the text column of an identifier written in digits). A field bound by a
    // setting of this computer rather than by a column is named as such, with what bounds it.
    void everyTextFieldHasItsBound()
    {
        QVERIFY(at(1280));
        QStringList faults;
        QSet<const BoundHere *> named;
        const auto check = [&faults, &named](const QString &where, QWidget *root) {
            for (QWidget *input : textInputsIn(root)) {
                CorvaneTextField *field = fieldOf(input);
                if (!field) {
                    faults << where + QStringLiteral(": ") + nameOf(input) +
                                  QStringLiteral(" is no kit field");
                    continue;
                }
                if (const BoundHere *here = boundHere(where, field)) {
                    named.insert(here);
                    continue;
                }
                const bool bound = field->mode() == CorvaneTextField::Mode::Amount
                                       ? bool(field->numberBound())
                                   : field->mode() == CorvaneTextField::Mode::Digits
                                       ? bool(field->numberBound()) || bool(field->bound())
                                       : bool(field->bound());
                if (!bound)
                    faults << where + QStringLiteral(": ") + nameOf(field) + QStringLiteral(" has no bound");
            }
        };
        for (const AppDialog &dialog : dialogs()) {
            const QPointer<CvModalOverlay> overlay = open(dialog);
            QVERIFY2(overlay, qPrintable(dialog.name));
            check(dialog.name, overlay);
            QVERIFY2(close(overlay), qPrintable(dialog.name));
        }
        QVERIFY(openPage(*m_app, QStringLiteral("/clients")));
        check(QStringLiteral("clients page"), m_app->router()->currentPage());
        for (const BoundHere &each : kBoundHere)
            if (!named.contains(&each))
                faults << each.dialog + QStringLiteral(": ") + each.field +
                              QStringLiteral(
                                  " is named as bound by this computer, and no such field was found");
        for (const QString &fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // "Crear una orden": a comment of 1,200 characters pasted stops at the 1,000 its column keeps,
    // which the count under it says; a sector's name typed past 100 stops at 100.
    void aCommentAndANameStopAtTheirBounds()
    {
        QVERIFY(at(1280));
        const SectorsStruct salon = diningRoom(*m_app);
        CreateOrderRequest order{.sectorId = salon.sectorId(), .tableId = QString(), .onDone = {}};
        auto creating = m_app->session->requests().open(order);
        auto *dialog = shown<CreateOrderWidget>(m_app->window);
        QVERIFY(dialog);
        QPlainTextEdit *comment = dialog->commentField()->textEdit();
        comment->setFocus(Qt::MouseFocusReason);
        QApplication::clipboard()->setText(QString(1200, u'a'));
        QTest::keySequence(comment, QKeySequence::Paste);
        QCOMPARE(dialog->commentField()->text().size(), 1000);
        QCOMPARE(dialog->model()->commentController.value().size(), 1000);
        QCOMPARE(dialog->commentField()->counterText(), QStringLiteral("1000 / 1000"));
        QTest::keyClicks(comment, QStringLiteral("mas"));
        QCOMPARE(dialog->commentField()->text().size(), 1000);
        CvModalOverlay *overlay = shown<CvModalOverlay>(m_app->window);
        QVERIFY(overlay);
        overlay->finishWith(QVariant());
        QVERIFY(gone<CvModalOverlay>(m_app->window));

        CrudSectorRequest sector{.sector = salon};
        auto editing = m_app->session->requests().open(sector);
        overlay = shown<CvModalOverlay>(m_app->window);
        QVERIFY(overlay);
        auto *name = overlay->findChild<CorvaneTextField *>(QStringLiteral("nameField"));
        QVERIFY(name);
        name->lineEdit()->setFocus(Qt::MouseFocusReason);
        name->lineEdit()->end(false);
        QTest::keyClicks(name->lineEdit(), QString(120, u'x'));
        QCOMPARE(name->text().size(), 100);
        QCOMPARE(name->text(), (salon.sectorName() + QString(120, u'x')).left(100));
        QVERIFY(close(overlay));
    }
};

VELMORA_TEST(TestDialogWalk)
#include "tst_dialog_walk.moc"

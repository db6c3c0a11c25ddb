// The settings page's road against the seeded stand-in, through the real window and its pages.
//
// The owner of a company registered for this program (three branches: the one registration
// makes and two with sample sales and menu) opens the page from the account menu, edits the
// company's name, tax data, start date and logo (twice: the second logo replaces the first in the
// file store and in the row), sets the ticket width and prints the test ticket at it, and runs
// the four deletions of the danger zone in turn, the company's reset refused first while a waiter
// is adding products to a running order. The database, read as its owner, counts the
// rows of every table per branch and for the demo company before and after each deletion: each
// removes exactly what it names and nothing of another branch or company. The demo company's
// waiter then tries the company dialog (with a logo and without) and the deletions: the backend
// refuses each with its reason, and nothing changes.
#include "app_screens.h"
#include "app_state.h"
#include "database.h"
#include "flow_backend.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/print/ticket_print_sink.h"
#include "sales_setup.h"
#include "screens/home/home_widget.h"
#include "screens/settings/config_printing_widget.h"
#include "screens/settings/crud_company_widget.h"
#include "screens/settings/danger_zone_card.h"
#include "screens/settings/date_component_widget.h"
#include "screens/settings/settings_widget.h"
#include "screens/settings/upload_local_image_widget.h"
#include "support/app_session.h"
#include "support/flow_helpers.h"
#include "support/kept_tickets.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_input.h"
#include "support/widget_waits.h"
#include "test_backend.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/alert_dialogs/delete_secure_dialog_widget.h"
#include "ui/initial_config_widget.h"
#include "ui/navigation/nav_entry.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/navigation/page_frame.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/record_dialog_frame.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>
#include <memory>

using namespace flows;
using namespace velmora::test;

namespace {

// ---- The database's rows, counted per table and scope -------------------------------------

// A table and how its rows belong to a branch or a company (%1 the branch's or company's id).
struct Table {
    const char *name;
    const char *ofBranch;
    const char *ofCompany;
};
constexpr const char *kOfCompanysBranches =
    "branch_id in (select branch_id from \"BRANCHES\" where company_id = '%1')";
const Table kTables[] = {
    {"BRANCHES", "branch_id = '%1'", "company_id = '%1'"},
    {"ORDERS", "branch_id = '%1'", kOfCompanysBranches},
    {"SUB_ORDERS", "order_id in (select order_id from \"ORDERS\" where branch_id = '%1')",
     "order_id in (select order_id from \"ORDERS\" o join \"BRANCHES\" b using (branch_id) where "
     "b.company_id = "
     "'%1')"},
    {"SUB_ORDER_ITEMS",
     "sub_order_id in (select s.sub_order_id from \"SUB_ORDERS\" s join \"ORDERS\" o using (order_id) where "
     "o.branch_id = '%1')",
     "sub_order_id in (select s.sub_order_id from \"SUB_ORDERS\" s join \"ORDERS\" o using (order_id) join "
     "\"BRANCHES\" b on b.branch_id = o.branch_id where b.company_id = '%1')"},
    {"ORDER_PAYMENT_METHODS", "order_id in (select order_id from \"ORDERS\" where branch_id = '%1')",
     "order_id in (select order_id from \"ORDERS\" o join \"BRANCHES\" b using (branch_id) where "
     "b.company_id = "
     "'%1')"},
    {"CASH_COUNTS", "branch_id = '%1'", kOfCompanysBranches},
    {"CASH_REGISTER_MOVEMENTS", "branch_id = '%1'", kOfCompanysBranches},
    {"CASH_REGISTERS", "branch_id = '%1'", kOfCompanysBranches},
    {"SECTORS", "branch_id = '%1'", kOfCompanysBranches},
    {"TABLES", "sector_id in (select sector_id from \"SECTORS\" where branch_id = '%1')",
     "sector_id in (select s.sector_id from \"SECTORS\" s join \"BRANCHES\" b using (branch_id) where "
     "b.company_id = '%1')"},
    {"SHIFTS", "branch_id = '%1'", kOfCompanysBranches},
    {"USER_ROLES", "branch_id = '%1'", kOfCompanysBranches},
    {"CATEGORIES", "branch_id = '%1'", kOfCompanysBranches},
    {"PRODUCTS", "branch_id = '%1'", kOfCompanysBranches},
    {"PRODUCT_VARIANTS", "product_id in (select product_id from \"PRODUCTS\" where branch_id = '%1')",
     "product_id in (select p.product_id from \"PRODUCTS\" p join \"BRANCHES\" b using (branch_id) where "
     "b.company_id = '%1')"},
    {"ROLES", nullptr, "company_id = '%1'"},
    {"PAYMENT_METHODS", nullptr, "company_id = '%1'"},
    {"CLIENTS", nullptr, "company_id = '%1'"},
    {"INVITED_USERS", nullptr, "company_id = '%1'"},
};

// "<table> in <scope>" → rows, for the branches and companies asked about.
using Census = QMap<QString, qint64>;

Census census(const QStringList &branches, const QStringList &companies)
{
    QStringList columns;
    QStringList keys;
    for (const Table &table : kTables) {
        const QString name = QLatin1String(table.name);
        if (table.ofBranch)
            for (const QString &branch : branches) {
                keys << name + QStringLiteral(" in ") + branch;
                columns << QStringLiteral("(select count(*) from \"%1\" where %2)")
                               .arg(name, QString::fromLatin1(table.ofBranch).arg(branch));
            }
        for (const QString &company : companies) {
            keys << name + QStringLiteral(" in ") + company;
            columns << QStringLiteral("(select count(*) from \"%1\" where %2)")
                           .arg(name, QString::fromLatin1(table.ofCompany).arg(company));
        }
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        columns[i] += QStringLiteral(" as c%1").arg(i);
    const QJsonObject row = Database::instance()
                                .rows(QStringLiteral("select ") + columns.join(QStringLiteral(", ")))
                                .at(0)
                                .toObject();
    Census counts;
    for (qsizetype i = 0; i < keys.size(); ++i)
        counts.insert(keys[i], row.value(QStringLiteral("c%1").arg(i)).toInteger(-1));
    return counts;
}

// What differs between two censuses, for a failure message.
QString differences(const Census &expected, const Census &actual)
{
    QStringList lines;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (actual.value(it.key(), -2) != it.value())
            lines << QStringLiteral("%1: expected %2, found %3")
                         .arg(it.key())
                         .arg(it.value())
                         .arg(actual.value(it.key(), -2));
    return lines.join(QLatin1Char('\n'));
}

// ---- Steps through the window --------------------------------------------------------------

CvButtonWidget *buttonLabelled(QWidget *within, const QString &label)
{
    for (CvButtonWidget *button : within->findChildren<CvButtonWidget *>())
        if (button->shownText() == label && button->isVisible())
            return button;
    return nullptr;
}

// The settings page, opened from the account menu of the page shown; null when it did not come.
SettingsWidget *openSettings(AppSession &app)
{
    if (auto *page = qobject_cast<SettingsWidget *>(app.router()->currentPage()))
        return page;
    auto *page = qobject_cast<PageFrame *>(app.router()->currentPage());
    auto *menu = page ? qobject_cast<DropdownAccountWidget *>(page->topHeader()->openAccountMenu()) : nullptr;
    if (!menu || !menu->row(QStringLiteral("Configuración del Negocio")))
        return nullptr;
    QTest::mouseClick(menu->row(QStringLiteral("Configuración del Negocio")), Qt::LeftButton);
    SettingsWidget *settings = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (settings = qobject_cast<SettingsWidget *>(app.router()->currentPage())); }, kPatience);
    return settings;
}

// The home page, through "Inicio" in the side navigation of the page shown; null when it did
// not come.
HomeWidget *goHome(AppSession &app)
{
    auto *page = qobject_cast<PageFrame *>(app.router()->currentPage());
    if (!page)
        return nullptr;
    for (NavEntryButton *entry : page->sideNav()->entries())
        if (entry->entry().route == QStringLiteral("Home"))
            QTest::mouseClick(entry, Qt::LeftButton);
    HomeWidget *home = nullptr;
    (void)QTest::qWaitFor([&] { return (home = qobject_cast<HomeWidget *>(app.router()->currentPage())); },
                          kPatience);
    return home;
}

// A picture of one colour, as a file of the given format.
QString pictureFile(const QTemporaryDir &dir, const QString &name, QColor colour, const char *format)
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path, format) ? path : QString();
}

// The logo picker's change button, "Galería" in the source sheet and the file in the file dialog.
bool pickLogo(QWidget *window, UploadLocalImageWidget *logo, const QString &path)
{
    QTest::mouseClick(logo->changeButton(), Qt::LeftButton);
    QPushButton *gallery = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                for (QPushButton *entry : window->findChildren<QPushButton *>())
                    if (entry->text() == QStringLiteral("Galería") && entry->isVisible())
                        gallery = entry;
                return gallery != nullptr;
            },
            kPatience)) {
        return false;
    }
    QTest::mouseClick(gallery, Qt::LeftButton);
    QFileDialog *files = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
                    files = dialog;
            return files != nullptr;
        },
        kPatience);
    if (!files) {
        return false;
    }
    // The path typed into the dialog's name field, as a person may type it.
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false;
    name->setText(path);
    // The dialog reads its folder while it opens; "Abrir" is pressed until it has taken the file.
    const QPointer<QFileDialog> open(files);
    (void)QTest::qWaitFor(
        [&] {
            if (open && open->isVisible())
                QMetaObject::invokeMethod(open, "accept");
            return !open || !open->isVisible();
        },
        kPatience);
    return QTest::qWaitFor([&] { return logo->model()->hasPickedFile(); }, kPatience);
}

// The day chosen in the date component's picker.
bool pickDay(QWidget *window, DateComponentWidget *date, QDate day)
{
    QTest::mouseClick(date->calendarButton(), Qt::LeftButton);
    CvDatePicker *picker = shown<CvDatePicker>(window);
    if (!picker)
        return false;
    picker->calendar()->setSelectedDate(day);
    QTest::mouseClick(picker->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")), Qt::LeftButton);
    return QTest::qWaitFor([&] { return !window->findChild<CvDatePicker *>(); }, kPatience);
}

// The company dialog from the company card's "Editar".
CrudCompanyWidget *openCompanyDialog(AppSession &app, SettingsWidget *page)
{
    CvButtonWidget *edit = buttonLabelled(page->card(SettingsWidget::companyCard), QStringLiteral("Editar"));
    // The button is busy until the dialog it opened before has closed.
    if (!edit || !QTest::qWaitFor([&] { return !edit->isLoading(); }, kPatience))
        return nullptr;
    QTest::mouseClick(edit, Qt::LeftButton);
    return shown<CrudCompanyWidget>(app.window);
}

// "Guardar" pressed; true once the dialog has gone, false when it stayed with an error shown.
bool saveCompany(AppSession &app, CrudCompanyWidget *dialog)
{
    const QPointer<CrudCompanyWidget> guard(dialog);
    RecordDialogFrame *frame = shown<RecordDialogFrame>(app.window);
    if (!frame)
        return false;
    const qsizetype errors = app.errors().size();
    QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return !guard || !guard->isVisible() || app.errors().size() > errors; },
                          kPatience);
    return !guard || !guard->isVisible();
}

DangerZoneCard *dangerZone(SettingsWidget *page)
{
    return static_cast<DangerZoneCard *>(page->card(SettingsWidget::dangerZoneCard));
}

// A danger-zone button pressed and its phrase typed and confirmed in the sheet.
bool confirmDeletion(AppSession &app, SettingsWidget *page, DangerZoneAction action)
{
    DangerZoneCard *card = dangerZone(page);
    page->scrollArea()->ensureWidgetVisible(card->button(action));
    QTest::mouseClick(card->button(action), Qt::LeftButton);
    DeleteSecureDialogWidget *sheet = shown<DeleteSecureDialogWidget>(app.window);
    if (!sheet)
        return false;
    sheet->textController()->insert(sheet->confirmationWord());
    // "Confirmar" opens a moment after the last key.
    if (!QTest::qWaitFor([&] { return sheet->confirmButton()->isEnabled(); }, kPatience))
        return false;
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    return true;
}

// Waits until the button's whole sequence has ended, on the page or, when the deletion took the
// branch or company the page showed, on the home page the new choice opened.
bool sequenceEnded(AppSession &app, const QPointer<DangerZoneCard> &card, DangerZoneAction action)
{
    return QTest::qWaitFor(
        [&] {
            if (card)
                return !card->button(action)->isLoading();
            return app.router()->currentRouteName() == QStringLiteral("Home") &&
                   app.state().userPreferences().ticketWidth() == 80;
        },
        kPatience);
}

// The object at a public address of the file store: its status and bytes.
BackendReply fetchPublic(const QString &address)
{
    const TestBackend &backend = TestBackend::instance();
    return backend.send("GET", address.mid(backend.apiUrl.size()), {}, {}, false);
}

QJsonObject companyRow(const QString &companyId)
{
    return Database::instance()
        .rows(
            QStringLiteral("select company_name, description, legal_name, tax_identification::text, "
                           "tax_situation, gross_income_number, start_of_activities::date::text as started, "
                           "photo_url, photo_blur_hash from \"COMPANIES\" where company_id = $1"),
            {companyId})
        .at(0)
        .toObject();
}

QString uniqueTaxId(const QString &prefix)
{
    return prefix + QString::number(QRandomGenerator::global()->bounded(100000000, 999999999));
}

double pageWidthMm(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.pageCount() < 1 ? 0 : document.pagePointSize(0).width() * 25.4 / 72;
}

} // namespace

class TestSettingsFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        QVERIFY2(Database::instance().isOpen(), qPrintable(Database::instance().error()));
        m_company = registerCompany(QStringLiteral("ajustes"));
        QVERIFY2(m_company.error.isEmpty(), qPrintable(m_company.error));
        m_first = populatedBranch(m_company, QStringLiteral("Sucursal Uno"), 2);
        QVERIFY2(m_first.error.isEmpty(), qPrintable(m_first.error));
        m_second = populatedBranch(m_company, QStringLiteral("Sucursal Dos"), 3);
        QVERIFY2(m_second.error.isEmpty(), qPrintable(m_second.error));
        QVERIFY(m_picturesDir.isValid());

        m_owner = std::make_unique<AppSession>(m_ownerFolder.path(), *m_standIn);
        const QString companyName =
            QStringLiteral("Empresa ") + m_company.owner.email.section(QLatin1Char('@'), 0, 0);
        QVERIFY(signInThroughThePages(*m_owner, m_company.owner.email, QStringLiteral("Clave-2024"),
                                      CardChoice(companyName, QStringLiteral("Sucursal Uno"))));
        QCOMPARE(m_owner->state().currentCompany().branch().branchId(), m_first.branchId);
        // A sale in each populated branch, for the deletions to find.
        for (const Place &place : {m_first, m_second})
            QVERIFY(!tableOrder(m_owner->session->api(), place, place.tableId, false).isEmpty());
    }

    // The company's data and logo edited twice in the dialog: the row holds what was typed and
    // chosen, the file store the second logo, and the first is gone from it.
    void theOwnerEditsTheCompany()
    {
        SettingsWidget *page = openSettings(*m_owner);
        QVERIFY(page);
        QTRY_COMPARE(m_owner->state().appValues().uiIndex(), -1);

        const QString firstLogo =
            pictureFile(m_picturesDir, QStringLiteral("primero.png"), QColor(200, 40, 40), "PNG");
        const QString secondLogo =
            pictureFile(m_picturesDir, QStringLiteral("segundo.jpg"), QColor(40, 40, 200), "JPG");
        QVERIFY(!firstLogo.isEmpty() && !secondLogo.isEmpty());

        CrudCompanyWidget *dialog = openCompanyDialog(*m_owner, page);
        QVERIFY(dialog);
        typeInto(dialog->nameField(), QStringLiteral("Parrilla del Sol"));
        typeInto(dialog->descriptionField(), QStringLiteral("Carnes a la leña"));
        QVERIFY(pickDay(m_owner->window, dialog->startDate(), QDate(2020, 3, 15)));
        QVERIFY(
            choose(dialog->taxSituationBox()->findChild<QComboBox *>(), QStringLiteral("Monotributista")));
        typeInto(dialog->legalNameField(), QStringLiteral("Sol S.R.L."));
        typeInto(dialog->taxIdentificationField(), m_taxId);
        typeInto(dialog->grossIncomeField(), QStringLiteral("901234567890"));
        QVERIFY(pickLogo(m_owner->window, dialog->logo(), firstLogo));
        QVERIFY2(saveCompany(*m_owner, dialog), qPrintable(m_owner->errors().join('\n')));

        QJsonObject row = companyRow(m_company.companyId);
        QCOMPARE(row.value("company_name").toString(), QStringLiteral("Parrilla del Sol"));
        QCOMPARE(row.value("description").toString(), QStringLiteral("Carnes a la leña"));
        QCOMPARE(row.value("legal_name").toString(), QStringLiteral("Sol S.R.L."));
        QCOMPARE(row.value("tax_identification").toString(), m_taxId);
        QCOMPARE(row.value("tax_situation").toString(), QStringLiteral("Monotributista"));
        QCOMPARE(row.value("gross_income_number").toString(), QStringLiteral("901234567890"));
        QCOMPARE(row.value("started").toString(), QStringLiteral("2020-03-15"));
        const QString firstAddress = row.value("photo_url").toString();
        QVERIFY(firstAddress.contains(m_company.companyId + QLatin1Char('/')));
        QVERIFY(firstAddress.endsWith(QStringLiteral(".png")));
        QCOMPARE(fetchPublic(firstAddress).status, 200);
        QVERIFY(!row.value("photo_blur_hash").toString().isEmpty());
        // The card shows what the synchronisation brought.
        QTRY_VERIFY(!page->card(SettingsWidget::companyCard)->findChildren<QLabel *>().isEmpty());
        bool named = false;
        for (QLabel *label : page->card(SettingsWidget::companyCard)->findChildren<QLabel *>())
            named = named || label->text() == QStringLiteral("Parrilla del Sol");
        QVERIFY(named);

        // The second logo, and nothing else changed: the closing question is not asked on save.
        dialog = openCompanyDialog(*m_owner, page);
        QVERIFY(dialog);
        QCOMPARE(dialog->nameField()->lineEdit()->text(), QStringLiteral("Parrilla del Sol"));
        QVERIFY(pickLogo(m_owner->window, dialog->logo(), secondLogo));
        QVERIFY2(saveCompany(*m_owner, dialog), qPrintable(m_owner->errors().join('\n')));
        row = companyRow(m_company.companyId);
        const QString secondAddress = row.value("photo_url").toString();
        QVERIFY(secondAddress != firstAddress);
        QVERIFY(secondAddress.endsWith(QStringLiteral(".jpg")));
        const BackendReply stored = fetchPublic(secondAddress);
        QCOMPARE(stored.status, 200);
        QFile picked(secondLogo);
        QVERIFY(picked.open(QIODevice::ReadOnly));
        QCOMPARE(stored.body, picked.readAll());
        QVERIFY(fetchPublic(firstAddress).status != 200);
        QCOMPARE(row.value("company_name").toString(), QStringLiteral("Parrilla del Sol"));
        m_logoAddress = secondAddress;
    }

    // The ticket width saved in the printing dialog, and the test ticket printed at it.
    void theTicketWidthAndTheTestPrint()
    {
        QList<QByteArray> tickets;
        registerTicketPrinting(*m_owner->session, m_owner->window, [&tickets](QWidget *) {
            return std::unique_ptr<TicketPrintSink>(new KeptTickets(&tickets));
        });
        SettingsWidget *page = openSettings(*m_owner);
        QVERIFY(page);
        CvButtonWidget *configure =
            buttonLabelled(page->card(SettingsWidget::printingCard), QStringLiteral("Configurar"));
        press(configure);
        auto *dialog = shown<ConfigPrintingWidget>(m_owner->window);
        QVERIFY(dialog);
        typeInto(dialog->widthField(), QStringLiteral("58"));
        RecordDialogFrame *frame = shown<RecordDialogFrame>(m_owner->window);
        QVERIFY(frame);
        QTRY_VERIFY(frame->mainButton()->isEnabled());
        QTest::mouseClick(frame->mainButton(), Qt::LeftButton);
        QVERIFY(gone<ConfigPrintingWidget>(m_owner->window));
        QCOMPARE(m_owner->state().userPreferences().ticketWidth(), qint64(58));

        // The card's button is busy until its dialog has closed.
        QTRY_VERIFY(!configure->isLoading());
        press(configure);
        dialog = shown<ConfigPrintingWidget>(m_owner->window);
        QVERIFY(dialog);
        QCOMPARE(dialog->widthField()->lineEdit()->text(), QStringLiteral("58"));
        QTRY_VERIFY(dialog->testPrintButton()->isEnabled());
        QTest::mouseClick(dialog->testPrintButton(), Qt::LeftButton);
        QTRY_COMPARE(tickets.size(), 1);
        QVERIFY2(qAbs(pageWidthMm(tickets[0]) - 58) < 0.5,
                 qPrintable(QString::number(pageWidthMm(tickets[0]))));
        frame = shown<RecordDialogFrame>(m_owner->window);
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
        QVERIFY(gone<ConfigPrintingWidget>(m_owner->window));
        // The card shows the new width once the page draws again.
        page->redraw();
        auto *printing = page->card(SettingsWidget::printingCard);
        bool shownWidth = false;
        for (QLabel *label : printing->findChildren<QLabel *>())
            shownWidth = shownWidth || label->text().endsWith(QStringLiteral("58 mm"));
        QVERIFY(shownWidth);
    }

    // The company's reset while a waiter is adding products to a running order of "Sucursal Uno":
    // the backend refuses it in words about the reset and what to do, the error dialog shows those
    // words, and nothing of any branch is deleted.
    void aResetBesideAWaiterAtWorkIsRefusedInItsOwnWords()
    {
        SettingsWidget *page = openSettings(*m_owner);
        QVERIFY(page);
        QPointer<DangerZoneCard> card = dangerZone(page);
        const QStringList branches = companysBranches();
        const QStringList companies{m_company.companyId};
        Database &db = Database::instance();
        const QString order =
            db.value(QStringLiteral(
                         "select order_id::text from \"ORDERS\" where branch_id = $1 and paid_at is null"),
                     {m_first.branchId})
                .toString();
        const QString variant =
            db.value(QStringLiteral("select v.product_variant_id::text from \"PRODUCT_VARIANTS\" v "
                                    "join \"PRODUCTS\" p using (product_id) where p.branch_id = $1 "
                                    "order by 1 limit 1"),
                     {m_first.branchId})
                .toString();
        QVERIFY(!order.isEmpty() && !variant.isEmpty());
        // The waiter's sub-order, its order locked first as the request locks it, not committed
        // while the owner asks for the reset.
        QString error;
        const std::unique_ptr<PGconn, decltype(&PQfinish)> waiter(Database::connect(error), &PQfinish);
        QVERIFY2(waiter, qPrintable(error));
        const auto run = [&](const QString &sql) {
            const std::unique_ptr<PGresult, decltype(&PQclear)> result(
                PQexec(waiter.get(), sql.toUtf8().constData()), &PQclear);
            return PQresultStatus(result.get()) == PGRES_COMMAND_OK ||
                   PQresultStatus(result.get()) == PGRES_TUPLES_OK;
        };
        QVERIFY2(
            run(QStringLiteral(
                    "begin; select app.lock_order('%1'); "
                    "with s as (insert into \"SUB_ORDERS\" (order_id) values ('%1') returning sub_order_id) "
                    "insert into \"SUB_ORDER_ITEMS\" (sub_order_id, product_variant_id, quantity) "
                    "select sub_order_id, '%2', 1 from s")
                    .arg(order, variant)),
            PQerrorMessage(waiter.get()));

        const Census before = census(branches, companies);
        const qsizetype errors = m_owner->errors().size();
        QVERIFY(confirmDeletion(*m_owner, page, DangerZoneAction::resetCompany));
        QVERIFY(sequenceEnded(*m_owner, card, DangerZoneAction::resetCompany));
        QVERIFY(run(QStringLiteral("rollback")));
        QCOMPARE(m_owner->errors().size(), errors + 1);
        QVERIFY2(m_owner->errors().last().startsWith(QStringLiteral(
                     "Ha ocurrido un error / No se pudieron restablecer los datos de la empresa porque ")) &&
                     m_owner->errors().last().contains(QStringLiteral("vuelve a intentarlo")),
                 qPrintable(m_owner->errors().last()));
        const Census after = census(branches, companies);
        QVERIFY2(after == before, qPrintable(differences(before, after)));
        QCOMPARE(m_owner->state().currentCompany().branch().branchId(), m_first.branchId);
        // The deletions that follow start from a page that showed no error.
        m_owner->prompts->errors.clear();
    }

    // The four deletions, each counted table by table against the branches of this company and
    // the demo company.
    void eachDeletionRemovesExactlyItsData()
    {
        SettingsWidget *page = openSettings(*m_owner);
        QVERIFY(page);
        QPointer<DangerZoneCard> card = dangerZone(page);
        const QStringList branches = companysBranches();
        const QStringList companies{m_company.companyId, seed::kCompany, seed::kOtherCompany};
        const auto zeroed = [&](Census counts, const QString &scope, const QStringList &tables) {
            for (const QString &table : tables)
                counts[table + QStringLiteral(" in ") + scope] = 0;
            return counts;
        };
        const QStringList sales{"ORDERS",          "SUB_ORDERS",
                                "SUB_ORDER_ITEMS", "ORDER_PAYMENT_METHODS",
                                "CASH_COUNTS",     "CASH_REGISTER_MOVEMENTS"};
        const QStringList menu{"CATEGORIES", "PRODUCTS", "PRODUCT_VARIANTS"};
        QStringList everything;
        for (const Table &table : kTables)
            if (table.ofBranch)
                everything << QLatin1String(table.name);

        // Sales of "Sucursal Uno": its orders and their parts go, nothing else.
        Census before = census(branches, companies);
        QVERIFY(before.value("ORDERS in " + m_first.branchId) > 0);
        QVERIFY(before.value("ORDERS in " + m_second.branchId) > 0);
        QVERIFY(before.value("PRODUCTS in " + m_first.branchId) > 0);
        QVERIFY(confirmDeletion(*m_owner, page, DangerZoneAction::deleteSales));
        QVERIFY(sequenceEnded(*m_owner, card, DangerZoneAction::deleteSales));
        QVERIFY2(m_owner->errors().isEmpty(), qPrintable(m_owner->errors().join('\n')));
        Census expected = zeroed(before, m_first.branchId, sales);
        // The company's orders are those of its branches.
        for (const QString &table : sales)
            expected[table + " in " + m_company.companyId] -= before.value(table + " in " + m_first.branchId);
        Census after = census(branches, companies);
        QVERIFY2(after == expected, qPrintable(differences(expected, after)));

        // Its menu.
        before = after;
        QVERIFY(confirmDeletion(*m_owner, page, DangerZoneAction::deleteMenu));
        QVERIFY(sequenceEnded(*m_owner, card, DangerZoneAction::deleteMenu));
        QVERIFY2(m_owner->errors().isEmpty(), qPrintable(m_owner->errors().join('\n')));
        expected = zeroed(before, m_first.branchId, menu);
        for (const QString &table : menu)
            expected[table + " in " + m_company.companyId] -= before.value(table + " in " + m_first.branchId);
        after = census(branches, companies);
        QVERIFY2(after == expected, qPrintable(differences(expected, after)));

        // The branch itself: the owner chooses where to go on, and the device's preferences
        // start afresh.
        before = after;
        QVERIFY(confirmDeletion(*m_owner, page, DangerZoneAction::deleteBranch));
        InitialConfigWidget *choice = shown<InitialConfigWidget>(m_owner->window);
        QVERIFY(choice);
        QVERIFY(choose(choice->selector()->companyDropDown(), QStringLiteral("Parrilla del Sol")));
        QVERIFY(choose(choice->selector()->branchDropDown(), QStringLiteral("Sucursal Dos")));
        QComboBox *roles = choice->selector()->roleDropDown();
        QVERIFY(choose(roles, roles->itemText(0)));
        QVERIFY(sequenceEnded(*m_owner, card, DangerZoneAction::deleteBranch));
        QVERIFY2(m_owner->errors().isEmpty(), qPrintable(m_owner->errors().join('\n')));
        QCOMPARE(m_owner->state().currentCompany().branch().branchId(), m_second.branchId);
        QCOMPARE(m_owner->state().userPreferences().ticketWidth(), qint64(80));
        expected = zeroed(before, m_first.branchId, everything);
        for (const QString &table : everything)
            expected[table + " in " + m_company.companyId] -= before.value(table + " in " + m_first.branchId);
        after = census(branches, companies);
        QVERIFY2(after == expected, qPrintable(differences(expected, after)));

        // The whole company: every branch goes and a new empty one stands in their place; the
        // demo companies keep every row. The settings page opens over the home page the choice
        // led to, which may still be loading the figures of the branch the reset deletes.
        before = after;
        const QPointer<HomeWidget> home = qobject_cast<HomeWidget *>(m_owner->router()->currentPage());
        QVERIFY(home);
        page = openSettings(*m_owner);
        QVERIFY(page);
        card = dangerZone(page);
        // A width of this device's own, which the reset starts afresh too.
        m_owner->state().updateUserPreferencesStruct([](UserPreferencesStruct &p) { p.setTicketWidth(70); });
        QVERIFY(confirmDeletion(*m_owner, page, DangerZoneAction::resetCompany));
        QVERIFY(sequenceEnded(*m_owner, card, DangerZoneAction::resetCompany));
        QVERIFY2(m_owner->errors().isEmpty(), qPrintable(m_owner->errors().join('\n')));
        after = census(branches, companies);
        for (const QString &company : {seed::kCompany, seed::kOtherCompany})
            for (const Table &table : kTables) {
                const QString key = QLatin1String(table.name) + " in " + company;
                QVERIFY2(after.value(key) == before.value(key), qPrintable(key));
            }
        for (const QString &branch : branches)
            for (const QString &table : everything)
                QVERIFY2(after.value(table + " in " + branch) == 0, qPrintable(table + " in " + branch));
        QCOMPARE(after.value("BRANCHES in " + m_company.companyId), 1);
        QCOMPARE(after.value("ORDERS in " + m_company.companyId), 0);
        QCOMPARE(after.value("PRODUCTS in " + m_company.companyId), 0);
        const QJsonObject row = companyRow(m_company.companyId);
        QVERIFY(row.value("photo_url").toString().isEmpty());
        QVERIFY(row.value("legal_name").toString().isEmpty());
        // Only the owner's role is left.
        QCOMPARE(
            Database::instance()
                .rows(QStringLiteral("select role_id from \"ROLES\" where company_id = $1 and not is_owner"),
                      {m_company.companyId})
                .size(),
            0);
        // The signed-in owner goes on in the new branch.
        QTRY_VERIFY(!m_owner->state().currentCompany().branch().branchId().isEmpty());
        const QString fresh = m_owner->state().currentCompany().branch().branchId();
        QVERIFY(!branches.contains(fresh));
        // The new branch is empty: what every branch is made with (its counter, simple-order and
        // delivery sectors with their registers), none of the sample dining room, tables or menu
        // a newly registered company starts with.
        const Census made = census({fresh}, {});
        for (const QString &table : everything)
            if (table != QStringLiteral("BRANCHES") && table != QStringLiteral("SECTORS") &&
                table != QStringLiteral("CASH_REGISTERS") && table != QStringLiteral("USER_ROLES"))
                QVERIFY2(made.value(table + " in " + fresh) == 0, qPrintable(table));
        QCOMPARE(made.value("USER_ROLES in " + fresh), 1);
        QCOMPARE(Database::instance()
                     .rows(QStringLiteral("select sector_id from \"SECTORS\" where branch_id = $1 and not "
                                          "(is_counter or is_simple or is_delivery)"),
                           {fresh})
                     .size(),
                 0);
        QCOMPARE(
            Database::instance()
                .rows(QStringLiteral("select r.cash_register_id from \"CASH_REGISTERS\" r join \"SECTORS\" s "
                                     "using (sector_id) where r.branch_id = $1 and not "
                                     "(s.is_counter or s.is_simple or s.is_delivery)"),
                      {fresh})
                .size(),
            0);
        // The home page went when the settings page covered it, its reads for the deleted branch
        // going on without it. Back there, the home page follows the new branch: it asked for the
        // new branch's figures (the reset's new selection starts without any, and only an answer
        // for the branch current when it arrives is kept), and nothing told of an error, a
        // refusal for the deleted branch included.
        QTRY_VERIFY(!home);
        HomeWidget *back = goHome(*m_owner);
        QVERIFY(back);
        QTRY_VERIFY(back->arrived() && m_owner->state().currentCompany().hasMetrics());
        QCOMPARE(m_owner->state().currentCompany().branch().branchId(), fresh);
        QVERIFY2(m_owner->errors().isEmpty(), qPrintable(m_owner->errors().join('\n')));
    }

    // The demo company's waiter: the backend refuses the company's change (with a new logo the
    // upload is refused first) and every deletion with its reason; nothing changes.
    void aWaitersAttemptsAreRefused()
    {
        TempDir folder;
        AppSession waiter(folder.path(), *m_standIn);
        QVERIFY(signInThroughThePages(waiter, seed::kWaiter.email, seed::kWaiter.password));
        const QStringList branches{seed::kBranch, seed::kNorthBranch};
        const QStringList companies{seed::kCompany};
        const Census before = census(branches, companies);
        const QJsonObject companyBefore = companyRow(seed::kCompany);
        const qint64 objectsBefore = Database::instance()
                                         .rows(QStringLiteral("select count(*) as n from storage.objects"))
                                         .at(0)
                                         .toObject()
                                         .value("n")
                                         .toInteger();

        SettingsWidget *page = openSettings(waiter);
        QVERIFY(page);
        const QString logo =
            pictureFile(m_picturesDir, QStringLiteral("mozo.png"), QColor(10, 160, 60), "PNG");
        for (const bool withLogo : {true, false}) {
            CrudCompanyWidget *dialog = openCompanyDialog(waiter, page);
            QVERIFY(dialog);
            typeInto(dialog->nameField(), QStringLiteral("Cambiado por el mozo"));
            typeInto(dialog->legalNameField(), QStringLiteral("Mozo S.A."));
            typeInto(dialog->taxIdentificationField(), uniqueTaxId(QStringLiteral("20")));
            typeInto(dialog->grossIncomeField(), QStringLiteral("11111111111"));
            QVERIFY(choose(dialog->taxSituationBox()->findChild<QComboBox *>(), QStringLiteral("Exento")));
            if (dialog->model()->dateComponentModel->dateText.value_or(QString()).isEmpty())
                QVERIFY(pickDay(waiter.window, dialog->startDate(), QDate(2019, 1, 2)));
            if (withLogo)
                QVERIFY(pickLogo(waiter.window, dialog->logo(), logo));
            const qsizetype errors = waiter.errors().size();
            QVERIFY(!saveCompany(waiter, dialog));
            QCOMPARE(waiter.errors().size(), errors + 1);
            QVERIFY2(!waiter.errors().last().isEmpty(), qPrintable(waiter.errors().last()));
            // The dialog stays with what was typed, and closes only after its question.
            QCOMPARE(dialog->nameField()->lineEdit()->text(), QStringLiteral("Cambiado por el mozo"));
            QCOMPARE(dialog->logo()->model()->hasPickedFile(), withLogo);
            QTest::mouseClick(shown<RecordDialogFrame>(waiter.window)->closeButton(), Qt::LeftButton);
            QPushButton *leave = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    for (QPushButton *button : waiter.window->findChildren<QPushButton *>())
                        if (button->isVisible() && button->text() == QStringLiteral("Confirmar"))
                            leave = button;
                    for (CvButtonWidget *button : waiter.window->findChildren<CvButtonWidget *>())
                        if (button->isVisible() && button->shownText() == QStringLiteral("Confirmar"))
                            QTest::mouseClick(button, Qt::LeftButton);
                    return leave != nullptr || !dialog->isVisible();
                },
                kPatience);
            if (leave)
                QTest::mouseClick(leave, Qt::LeftButton);
            QVERIFY(gone<CrudCompanyWidget>(waiter.window));
        }
        // The refusal of the row's change is the backend's own message.
        QVERIFY2(waiter.errors().last().contains(QStringLiteral("Ha ocurrido un error")),
                 qPrintable(waiter.errors().join('\n')));

        QPointer<DangerZoneCard> card = dangerZone(page);
        for (const DangerZoneAction action :
             {DangerZoneAction::deleteSales, DangerZoneAction::deleteMenu, DangerZoneAction::deleteBranch,
              DangerZoneAction::resetCompany}) {
            const qsizetype errors = waiter.errors().size();
            QVERIFY(confirmDeletion(waiter, page, action));
            QVERIFY(sequenceEnded(waiter, card, action));
            QCOMPARE(waiter.errors().size(), errors + 1);
            QVERIFY2(waiter.errors().last().startsWith(QStringLiteral("Ha ocurrido un error / ")),
                     qPrintable(waiter.errors().last()));
        }
        const Census after = census(branches, companies);
        QVERIFY2(after == before, qPrintable(differences(before, after)));
        QCOMPARE(companyRow(seed::kCompany), companyBefore);
        QCOMPARE(Database::instance()
                     .rows(QStringLiteral("select count(*) as n from storage.objects"))
                     .at(0)
                     .toObject()
                     .value("n")
                     .toInteger(),
                 objectsBefore);
    }

    void cleanupTestCase() { m_owner.reset(); }

private:
    QStringList companysBranches() const { return {m_company.branchId, m_first.branchId, m_second.branchId}; }

    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    Company m_company;
    Place m_first;
    Place m_second;
    TempDir m_ownerFolder;
    std::unique_ptr<AppSession> m_owner;
    QTemporaryDir m_picturesDir;
    QString m_logoAddress;
    // A tax identifier no other company holds (the backend keeps them unique).
    QString m_taxId = uniqueTaxId(QStringLiteral("30"));
};

VELMORA_TEST(TestSettingsFlow)
#include "tst_settings_flow.moc"

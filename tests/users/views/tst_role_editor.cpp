// The role editor through its widgets on a scripted backend: its two modes, the sections that
// open and close, the unsaved-input test, the save with every flag, a refused save and the delete.
#include "backend/schema/util/permission_flags.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/keyboard_rules.h"
#include "screens/users/crud_roles_and_role_permissions_widget.h"
#include "support/patience.h"
#include "support/restyle_counter.h"
#include "support/test_main.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/tag_component_widget.h"
#include "users/views/users_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace users_test;

namespace {

const QString kSave = QStringLiteral("rpc/fn_create_or_update_role_and_role_permissions");

RolesStruct cook()
{
    return RolesStruct({.roleId = QStringLiteral("r9"),
                        .companyId = QStringLiteral("c1"),
                        .roleName = QStringLiteral("Cocinero"),
                        .description = QStringLiteral("Cocina")});
}

// A record with a few flags on and `cash_count_d` missing altogether.
RolePermissionsStruct cookPermissions()
{
    return *RolePermissionsStruct::fromMap(QJsonObject{{"role_id", "r9"},
                                                       {"order_c", true},
                                                       {"menu_u", true},
                                                       {"manage_invoices", true},
                                                       {"shift_d", false}});
}

struct OpenEditor {
    OpenEditor(UsersFixture &fixture, std::optional<RolesStruct> role,
               std::optional<RolePermissionsStruct> flags)
    {
        window.resize(1300, 900);
        window.show();
        running = run(fixture.session, &window, std::move(role), std::move(flags), m_done);
        view = window.findChild<CrudRolesAndRolePermissionsWidget *>();
        frame = window.findChild<RecordDialogFrame *>();
    }
    static QCoro::Task<> run(CvSession &session, QWidget *window, std::optional<RolesStruct> role,
                             std::optional<RolePermissionsStruct> flags, std::shared_ptr<bool> done)
    {
        co_await CrudRolesAndRolePermissionsWidget::openAndWait(session, window, std::move(role),
                                                                std::move(flags));
        *done = true;
    }
    void toggle(const QString &column)
    {
        const PermissionFlag *flag = permissionFlags::byColumn(column);
        if (!view->sectionHeader(flag->section)->isVisible())
            return;
        if (!view->switchTile(column)->isVisible())
            press(view->sectionHeader(flag->section));
        CorvaneSwitchListTile *tile = view->switchTile(column);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->switchRect().center());
    }

    // Shared with the waiting task, which a dialog resumes from the event loop and which may
    // therefore end after this is gone.
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);
    bool &done = *m_done;
    QCoro::Task<> running;
    QWidget window;
    CrudRolesAndRolePermissionsWidget *view = nullptr;
    RecordDialogFrame *frame = nullptr;
};

QJsonObject bodyOf(const UsersBackend &backend, int n = 0)
{
    return QJsonDocument::fromJson(backend.writes().value(n).body).object();
}

} // namespace

class TestRoleEditor final : public QObject
{
    Q_OBJECT

private slots:
    // A closed section is only its header: its switches are made when it first opens (or when
    // one is asked for), hidden while it is closed, and stand right after their header in the
    // Tab order, in order, as if they had been made with the rest.
    void switchesMadeWhenTheirSectionOpens()
    {
        UsersFixture fixture;
        OpenEditor editor(fixture, cook(), cookPermissions());
        QVERIFY(editor.view);
        QVERIFY(editor.view->findChildren<CorvaneSwitchListTile *>().isEmpty());
        QPushButton *header = editor.view->sectionHeader(7);
        QWidget *after = header->nextInFocusChain();
        press(header);
        QList<CorvaneSwitchListTile *> made = editor.view->findChildren<CorvaneSwitchListTile *>();
        const QList<PermissionFlag> flags = permissionFlags::ofSection(7);
        QCOMPARE(made.size(), flags.size());
        QWidget *previous = header;
        for (const PermissionFlag &flag : flags) {
            CorvaneSwitchListTile *tile = editor.view->switchTile(flag.column);
            QVERIFY(tile->isVisible());
            QCOMPARE(tile->isOn(), flag.column == QStringLiteral("menu_u"));
            QCOMPARE(previous->nextInFocusChain(), tile);
            previous = tile;
        }
        // The section's last switch leads on to what followed its header.
        QCOMPARE(previous->nextInFocusChain(), after);
        // Asked for, a switch of a closed section is made, closed and as its record says.
        CorvaneSwitchListTile *order = editor.view->switchTile(QStringLiteral("order_c"));
        QVERIFY(order && !order->isVisible() && order->isOn());
        QCOMPARE(editor.view->findChildren<CorvaneSwitchListTile *>().size(),
                 flags.size() +
                     permissionFlags::ofSection(permissionFlags::byColumn("order_c")->section).size());
    }

    // The editor and its card are built so that each of their widgets is styled once, under
    // the window that shows them: none is styled again when the card takes the fields or the
    // window's overlay takes the card, nor when a section first opens.
    void eachWidgetStyledOnce_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("create") << false;
        QTest::newRow("edit") << true;
    }
    void eachWidgetStyledOnce()
    {
        QFETCH(bool, editing);
        appStyle::install(*qApp);
        UsersFixture fixture;
        velmora::test::RestyleCounter counter;
        OpenEditor editor(fixture, editing ? std::optional(cook()) : std::nullopt,
                          editing ? std::optional(cookPermissions()) : std::nullopt);
        QVERIFY(editor.view && editor.frame);
        QVERIFY(QTest::qWaitForWindowExposed(&editor.window, velmora::test::kPatience));
        QVERIFY(editor.view->nameField()->isVisible());
        press(editor.view->sectionHeader(7));
        QVERIFY(editor.view->switchTile(QStringLiteral("menu_c"))->isVisible());
        // A scrolling area measures its bars as it is made, wherever that is: those are the
        // toolkit's own, styled again whatever the order.
        QStringList restyled = counter.restyledIn(editor.frame);
        restyled.removeIf([](const QString &name) { return name.startsWith(QStringLiteral("QScrollBar#")); });
        QCOMPARE(restyled, QStringList());
        // Nor is any part of it moved under a new parent once made: the fields are made under
        // the card and the card under the overlay, where they stay.
        QCOMPARE(counter.movedIn(editor.frame), QStringList());
    }

    // Create mode: its texts, the BETA tag, no delete button, every section closed; a header
    // opens and closes its switches; the cross closes at once when nothing was touched.
    void createModeAndSections()
    {
        UsersFixture fixture;
        OpenEditor editor(fixture, std::nullopt, std::nullopt);
        QVERIFY(editor.view && editor.frame);
        QCOMPARE(editor.frame->title(), QStringLiteral("Crear Rol"));
        QCOMPARE(editor.frame->mainButton()->text(), QStringLiteral("Crear Rol"));
        QVERIFY(!editor.frame->deleteButton());
        QCOMPARE(editor.frame->findChild<TagComponentWidget *>()->caption(), QStringLiteral("BETA"));
        QCOMPARE(editor.frame->maximumWidth(), 1200);
        for (const PermissionFlag &flag : permissionFlags::all()) {
            QVERIFY(!editor.view->switchTile(flag.column)->isVisible());
            QVERIFY(!editor.view->switchTile(flag.column)->isOn());
        }
        press(editor.view->sectionHeader(7));
        QVERIFY(editor.view->switchTile(QStringLiteral("menu_c"))->isVisible());
        QCOMPARE(editor.view->switchTile(QStringLiteral("menu_c"))->subtitle(),
                 QStringLiteral("Crear categoría, subcategoría, producto y variante."));
        QVERIFY(!editor.view->switchTile(QStringLiteral("order_c"))->isVisible());
        press(editor.view->sectionHeader(7));
        QVERIFY(!editor.view->switchTile(QStringLiteral("menu_c"))->isVisible());

        press(editor.frame->closeButton());
        QTRY_VERIFY(editor.done);
        QVERIFY(fixture.prompts.questions.isEmpty());
        QVERIFY(fixture.backend.writes().isEmpty());
    }

    // A section opened while its header stands at the foot of the view is scrolled up into view,
    // its switches whole, whether its header was pressed or reached with Tab and Space or Enter.
    void openedSectionScrollsIntoView_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("key");
        QTest::newRow("the last, pressed") << 15 << 0;
        QTest::newRow("the last, Space") << 15 << int(Qt::Key_Space);
        QTest::newRow("the last, Enter") << 15 << int(Qt::Key_Return);
        QTest::newRow("one in the middle, pressed") << 9 << 0;
        QTest::newRow("one in the middle, keypad Enter") << 9 << int(Qt::Key_Enter);
    }
    void openedSectionScrollsIntoView()
    {
        QFETCH(int, section);
        QFETCH(int, key);
        KeyboardRules::install(*qApp);
        UsersFixture fixture;
        OpenEditor editor(fixture, std::nullopt, std::nullopt);
        QVERIFY(editor.view);
        QVERIFY(QTest::qWaitForWindowExposed(&editor.window, velmora::test::kPatience));
        QScrollArea *view = editor.view;
        QScrollBar *bar = view->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QPushButton *header = editor.view->sectionHeader(section);
        // Scrolled so that the header is the last thing in view.
        const int headerBottom = header->mapTo(view->widget(), QPoint(0, header->height())).y();
        bar->setValue(qMax(0, headerBottom - view->viewport()->height()));
        QCoreApplication::processEvents();
        QVERIFY(header->visibleRegion().boundingRect().height() > 0);
        if (key) {
            header->setFocus(Qt::TabFocusReason);
            QTest::keyClick(header, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        } else {
            press(header);
        }
        QWidget *box = header->parentWidget();
        QTRY_VERIFY(box->height() > header->height() + 20);
        QCoreApplication::processEvents();
        const int top = box->mapTo(view->viewport(), QPoint(0, 0)).y();
        const int bottom = top + box->height();
        QVERIFY2(top >= 0 && bottom <= view->viewport()->height(),
                 qPrintable(QStringLiteral("the section spans %1 to %2 in a view %3 high")
                                .arg(top)
                                .arg(bottom)
                                .arg(view->viewport()->height())));
    }

    // What counts as unsaved input: the cross asks exactly when something differs from what the
    // editor opened with (a switch turned twice is unchanged; texts compare exactly).
    void unsavedInput_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("toggles");
        QTest::addColumn<bool>("asks");
        QTest::newRow("create, a blank name") << false << QStringLiteral(" ") << QStringList() << true;
        QTest::newRow("create, one switch") << false << QString() << QStringList{"shift_c"} << true;
        QTest::newRow("create, a switch twice")
            << false << QString() << QStringList{"shift_c", "shift_c"} << false;
        QTest::newRow("edit, untouched") << true << QStringLiteral("Cocinero") << QStringList() << false;
        QTest::newRow("edit, a switch twice")
            << true << QStringLiteral("Cocinero") << QStringList{"order_c", "order_c"} << false;
        QTest::newRow("edit, a missing flag on")
            << true << QStringLiteral("Cocinero") << QStringList{"cash_count_d"} << true;
        QTest::newRow("edit, a trailing blank")
            << true << QStringLiteral("Cocinero ") << QStringList() << true;
    }
    void unsavedInput()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QStringList, toggles);
        QFETCH(bool, asks);
        UsersFixture fixture;
        fixture.prompts.confirmAnswer = false;
        OpenEditor editor(fixture, editing ? std::optional(cook()) : std::nullopt,
                          editing ? std::optional(cookPermissions()) : std::nullopt);
        QLineEdit *line = editor.view->nameField()->lineEdit();
        line->selectAll();
        line->del();
        QTest::keyClicks(line, name);
        for (const QString &column : toggles)
            editor.toggle(column);
        press(editor.frame->closeButton());
        if (asks) {
            QTRY_COMPARE(fixture.prompts.questions.size(), 1);
            QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Hay información sin guardar"));
            QCOMPARE(fixture.prompts.questions.first().text,
                     QStringLiteral("¿Quieres salir de todos modos?"));
            QVERIFY(!editor.done); // "no" keeps everything
            QCOMPARE(line->text(), name);
        } else {
            QTRY_VERIFY(editor.done);
            QVERIFY(fixture.prompts.questions.isEmpty());
        }
    }

    // An empty name stops the save with "Campo requerido." and sends nothing; a name of blanks
    // goes out as typed, with the current company, the word null for the role and every flag.
    void createSendsEveryFlag()
    {
        UsersFixture fixture;
        OpenEditor editor(fixture, std::nullopt, std::nullopt);
        press(editor.frame->mainButton());
        QTRY_COMPARE(editor.view->nameField()->errorText(),
                     std::optional(QStringLiteral("Campo requerido.")));
        QVERIFY(fixture.backend.writes().isEmpty());

        QTest::keyClicks(editor.view->nameField()->lineEdit(), QStringLiteral("  "));
        editor.toggle(QStringLiteral("invite_user"));
        press(editor.frame->mainButton());
        QTRY_VERIFY(editor.done);
        QCOMPARE(fixture.backend.writes().size(), 1);
        QCOMPARE(fixture.backend.writes().first().header("user_role_id"), QByteArray("ur1"));
        const QJsonObject body = bodyOf(fixture.backend);
        QCOMPARE(body.value("p_company_id").toString(), QStringLiteral("c1"));
        QCOMPARE(body.value("p_role_name").toString(), QStringLiteral("  "));
        QCOMPARE(body.value("p_role_id").toString(), QStringLiteral("null"));
        for (const PermissionFlag &flag : permissionFlags::all())
            QCOMPARE(body.value("p_" + flag.column),
                     QJsonValue(flag.column == QStringLiteral("invite_user")));
    }

    // Saving an untouched role still sends every flag as the record has it (off when missing),
    // under the role's own company and id; a refusal shows the backend's message and keeps the
    // editor open with its input.
    void editSendsTheRecordAndARefusalKeepsInput()
    {
        UsersFixture fixture;
        fixture.backend.refusals.insert(
            kSave,
            {400, R"({"code":"P0001","message":"No puedes modificar el rol con el que estás actuando."})"});
        OpenEditor editor(fixture, cook(), cookPermissions());
        QCOMPARE(editor.frame->title(), QStringLiteral("Editar Rol"));
        QCOMPARE(editor.frame->mainButton()->text(), QStringLiteral("Guardar cambios"));
        QCOMPARE(editor.frame->deleteButton()->text(), QStringLiteral("Eliminar Rol"));
        editor.toggle(QStringLiteral("shift_u"));
        press(editor.frame->mainButton());
        QTRY_COMPARE(fixture.prompts.errors.size(), 1);
        QCOMPARE(fixture.prompts.errors.first().title, QStringLiteral("Ha ocurrido un error"));
        QCOMPARE(fixture.prompts.errors.first().text,
                 QStringLiteral("No puedes modificar el rol con el que estás actuando."));
        QVERIFY(!editor.done);
        QVERIFY(editor.view->switchTile(QStringLiteral("shift_u"))->isOn());
        QCOMPARE(editor.view->nameField()->text(), QStringLiteral("Cocinero"));

        const QJsonObject body = bodyOf(fixture.backend);
        QCOMPARE(body.value("p_role_id").toString(), QStringLiteral("r9"));
        QCOMPARE(body.value("p_description").toString(), QStringLiteral("Cocina"));
        const QStringList on{"order_c", "menu_u", "manage_invoices", "shift_u"};
        for (const PermissionFlag &flag : permissionFlags::all())
            QCOMPARE(body.value("p_" + flag.column), QJsonValue(on.contains(flag.column)));
    }

    // Delete: a refused question sends nothing; a confirmed one deletes the role under the
    // acting role and closes.
    void deleteAsksFirst()
    {
        UsersFixture fixture;
        OpenEditor editor(fixture, cook(), cookPermissions());
        fixture.prompts.confirmAnswer = false;
        press(editor.frame->deleteButton());
        QTRY_COMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Eliminar"));
        QVERIFY(fixture.backend.writes().isEmpty());
        fixture.prompts.confirmAnswer = true;
        press(editor.frame->deleteButton());
        QTRY_VERIFY(editor.done);
        QCOMPARE(fixture.backend.writeLines(), QStringList{"DELETE /rest/v1/ROLES?role_id=eq.r9"});
        QCOMPARE(fixture.backend.writes().first().header("user_role_id"), QByteArray("ur1"));
    }
};

VELMORA_TEST(TestRoleEditor)
#include "tst_role_editor.moc"

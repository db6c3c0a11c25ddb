// The record dialogs' sequences without their views: what each save and delete sends, in what
// order, what stops them, and when leaving asks first.
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_manager.h"
#include "menu_fixture.h"
#include "screens/menu/crud_category_model.h"
#include "screens/menu/crud_product_model.h"
#include "screens/menu/crud_product_variant_model.h"
#include "screens/menu/crud_subcategory_model.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>

using namespace menu_test;
using velmora::test::runSync;

namespace {

// A foreign key refusal as the database words it: 23503 is PostgreSQL's code for a row that others
// still refer to. Served with 409, it has to lead to the "Error de datos relacionados" prompt,
// while the refusal kNoRights ends in the general one.
const QByteArray kRelatedData =
    R"({"code":"23503","message":"update or delete on table \"CATEGORIES\" violates )"
    R"(foreign key constraint \"PRODUCTS__CATEGORIES_fk\" on table \"PRODUCTS\""})";
// The validator's answer to text that cannot be read as an amount, such as "abc". It is compared
// as a whole, so a change of wording in the model has to be made here too.
const QString kNotAnAmount =
    QStringLiteral("Ingrese un monto válido: solo números, con una coma o un punto antes de los centavos.");
// The answer to a lone mark with three digits behind it: "1.500" may mean 1500 or 1.5, and the
// model refuses instead of choosing. "1.500,50" is not such a case, because its second mark
// settles what the first one is.
const QString kThousandsUnclear =
    QStringLiteral("No se puede saber si el punto o la coma separa miles o centavos. Escriba el monto sin "
                   "separador de miles, por ejemplo 1500 o 1500,50.");
// A refusal raised by the backend itself. Its message has to reach the user word for word, as
// categoryValidationAndRefusal checks against the prompt's text.
const QByteArray kNoRights = R"({"code":"P0001","message":"No tienes permiso para modificar el menú."})";

// The category under edit or deletion. The picture's address is the caller's choice because the
// delete tests need one on the running loopback server. The description stays unset, which the
// "edit, unchanged" case relies on when it compares it with an empty field.
CategoriesStruct storedCategory(const QString &photoUrl)
{
    return CategoriesStruct({.categoryId = "cat1",
                             .branchId = kBranch,
                             .categoryName = "Bebidas",
                             .photoUrl = photoUrl,
                             .photoBlurHash = "LEHV6n",
                             .isActive = true});
}

// The product under edit. The description, picture and active flag are filled in so that tests
// which do not touch those fields can see them come back in the body. Callers choose hasVariants,
// since it decides whether a price is asked for.
ProductsStruct storedProduct(bool hasVariants)
{
    return ProductsStruct({.productId = "p1",
                           .categoryId = "cat1",
                           .branchId = kBranch,
                           .productName = "Agua",
                           .description = "Sin gas",
                           .photoUrl = "http://pic/agua.png",
                           .photoBlurHash = "LKO2",
                           .hasVariants = hasVariants,
                           .isActive = true});
}

} // namespace

// Tests that need a session build their own MenuFixture, so the menu stamp, the refusals and the
// recorded requests start afresh for each data row. runSync drives a model's coroutine to its end
// and hands back its result: true when the save or delete went through, false when a rule or the
// backend stopped it.
class TestMenuRecordModels final : public QObject
{
    Q_OBJECT

private slots:
    // ---- Category and subcategory -------------------------------------------------------------

    void categoryBodies_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("body");
        // Bodies are compared as bytes, so the order of the keys counts as well as their values.
        // The model is given no branch here: "b1" comes from the session's current company. The
        // update's body further down has no branch_id at all.
        QTest::newRow("create") << false << "Bebidas"
                                << "" << true << "POST /rest/v1/CATEGORIES"
                                << QByteArray(
                                       R"({"category_name":"Bebidas","description":"","branch_id":"b1",)"
                                       R"("photo_url":"","photo_blur_hash":"","is_active":true})");
        // A name of blanks passes and is sent as typed.
        QTest::newRow("create, blanks")
            << false << "   "
            << "Frías" << false << "POST /rest/v1/CATEGORIES"
            << QByteArray(R"({"category_name":"   ","description":"Frías",)"
                          R"("branch_id":"b1","photo_url":"","photo_blur_hash":"",)"
                          R"("is_active":false})");
        // The stored picture goes back unchanged; a cleared description is sent empty.
        QTest::newRow("update") << true << "Bebidas frías"
                                << "" << false << "PATCH /rest/v1/CATEGORIES?category_id=eq.cat1"
                                << QByteArray(R"({"category_name":"Bebidas frías","description":"",)"
                                              R"("photo_url":"http://pic/a.png","photo_blur_hash":"LEHV6n",)"
                                              R"("is_active":false})");
    }
    // The fields are filled after the model is built, as a user would do over the prefilled
    // values, and the one request that results is then checked for its line, body and headers.
    void categoryBodies()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, active);
        QFETCH(QString, line);
        QFETCH(QByteArray, body);
        MenuFixture fixture;
        // The optional record picks the mode: with a record the save is a PATCH on its id, without
        // one it is a POST.
        CrudCategoryModel model(fixture.session,
                                editing ? std::optional(storedCategory(QStringLiteral("http://pic/a.png")))
                                        : std::nullopt);
        model.nameController->setValue(name);
        model.descriptionController->setValue(description);
        model.activeController->setValue(active);
        QVERIFY(runSync(model.save()));

        // The comparison covers the whole list, so a second write, for example a doubled save,
        // would fail here as well as a wrong line.
        QCOMPARE(fixture.backend.writeLines(), QStringList{line});
        const auto request = fixture.backend.writes().first();
        QCOMPARE(request.compactBody(), body);
        // Both headers come from the signed-in session: the role id from the current user role,
        // the bearer from the token the fixture signed in with.
        QCOMPARE(request.header("user_role_id"), QByteArray("ur1"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        // The write moved the menu stamp: the four menu lists were read again.
        QCOMPARE(fixture.backend.reads(QStringLiteral("PRODUCT_VARIANTS")), 1);
        QVERIFY(fixture.prompts.errors.isEmpty());
    }

    void subcategoryBodies_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("body");
        // A new subcategory goes under the category it was created from; an edited one keeps the
        // category it is stored under, whatever it was listed under.
        QTest::newRow("create") << false << "POST /rest/v1/SUBCATEGORIES"
                                << QByteArray(R"({"category_id":"listed","subcategory_name":"Gaseosas",)"
                                              R"("description":"","photo_url":"","photo_blur_hash":"",)"
                                              R"("is_active":false})");
        QTest::newRow("update") << true << "PATCH /rest/v1/SUBCATEGORIES?subcategory_id=eq.s1"
                                << QByteArray(R"({"category_id":"stored","subcategory_name":"Gaseosas",)"
                                              R"("description":"","photo_url":"","photo_blur_hash":"",)"
                                              R"("is_active":false})");
    }
    // The two parents carry different ids, "stored" in the record and "listed" in the constructor
    // argument, so the body shows which of them the model used. Only the name is set; the other
    // values in the body are what the model starts with, among them an inactive switch.
    void subcategoryBodies()
    {
        QFETCH(bool, editing);
        QFETCH(QString, line);
        QFETCH(QByteArray, body);
        MenuFixture fixture;
        // The id appears in the request's filter and not in its body. The name "Old" must be gone
        // from the body, and the active flag left unset here is sent as false.
        const SubcategoriesStruct stored(
            {.subcategoryId = "s1", .categoryId = "stored", .subcategoryName = "Old"});
        CrudSubcategoryModel model(fixture.session, editing ? std::optional(stored) : std::nullopt,
                                   QStringLiteral("listed"));
        model.nameController->setValue(QStringLiteral("Gaseosas"));
        QVERIFY(runSync(model.save()));
        QCOMPARE(fixture.backend.writeLines(), QStringList{line});
        QCOMPARE(fixture.backend.writeBody(), body);
    }

    // An empty name stops the save before anything is sent; a refusal keeps the dialog open
    // and a second press sends again.
    void categoryValidationAndRefusal()
    {
        MenuFixture fixture;
        CrudCategoryModel model(fixture.session, std::nullopt);
        // The name field of a new category starts empty, so this save ends at the validator.
        QVERIFY(!runSync(model.save()));
        // The rule is asked directly with the field's current value, since there is no view here
        // that would show the message.
        QCOMPARE(CrudCategoryModel::textController1Validator(model.nameController->value()),
                 std::optional<QString>(QStringLiteral("Campo requerido")));
        QVERIFY(fixture.backend.writes().isEmpty());

        model.nameController->setValue(QStringLiteral("Bebidas"));
        // The refusal is stored under the table's name, and the backend consults it only for
        // requests other than GET. List reads of CATEGORIES would still be answered.
        fixture.backend.refusals.insert(QStringLiteral("CATEGORIES"), {400, kNoRights});
        QVERIFY(!runSync(model.save()));
        QCOMPARE(CrudCategoryModel::textController1Validator(model.nameController->value()), std::nullopt);
        QCOMPARE(fixture.prompts.titles(), QStringList{QStringLiteral("Ha ocurrido un error")});
        QCOMPARE(fixture.prompts.errors.first().text,
                 QStringLiteral("No tienes permiso para modificar el menú."));
        // The status shows that the request did reach the backend, which tells this failure apart
        // from the earlier one that ended at the empty name.
        QCOMPARE(fixture.backend.writes().last().answeredStatus, 400);
        // A refused write returns before the backend raises its menu stamp, and a failed save must
        // not reread the lists either.
        QCOMPARE(fixture.backend.reads(QStringLiteral("CATEGORIES")), 0);

        fixture.backend.refusals.clear();
        QVERIFY(runSync(model.save()));
        // One refused and one accepted write. The first save, with the empty name, adds nothing to
        // the count.
        QCOMPARE(fixture.backend.writes().size(), 2);
    }

    // When creating, a typed name or description counts as unsaved input and the switch alone does
    // not. When editing, a difference from the stored record counts, the switch included.
    void categoryUnsavedInput_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("create, nothing typed, switch on") << false << ""
                                                          << "" << true << false;
        QTest::newRow("create, a name") << false << "B"
                                        << "" << false << true;
        QTest::newRow("create, a description") << false << ""
                                               << "x" << false << true;
        // The stored category has no description while the field holds an empty text; the two have
        // to compare as equal, or an untouched dialog would ask before closing.
        QTest::newRow("edit, unchanged") << true << "Bebidas"
                                         << "" << true << false;
        // One trailing blank is a change: the name is compared as typed, without trimming.
        QTest::newRow("edit, name changed") << true << "Bebidas "
                                            << "" << true << true;
        QTest::newRow("edit, only Activo") << true << "Bebidas"
                                           << "" << false << true;
        QTest::newRow("edit, description") << true << "Bebidas"
                                           << "Frías" << true << true;
    }
    void categoryUnsavedInput()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, active);
        QFETCH(bool, unsaved);
        MenuFixture fixture;
        CrudCategoryModel model(fixture.session, editing ? std::optional(storedCategory({})) : std::nullopt);
        // The name is first moved away and then set to the row's value. In "edit, unchanged" it
        // goes from "changed first" back to "Bebidas" and the model must be clean again, so
        // isDirty has to compare values and not remember that something was edited.
        model.nameController->setValue(QStringLiteral("changed first"));
        model.nameController->setValue(name);
        model.descriptionController->setValue(description);
        model.activeController->setValue(active);
        QCOMPARE(model.isDirty(), unsaved);
    }

    // The picture leaves the file store only once its row is gone.
    void categoryDeleteOrder_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QByteArray>("storeBody");
        // The rows are built before a fixture exists, so the server's address is not known yet.
        // The marker holds its place until the test body puts in the real one.
        const QString store = QStringLiteral("%STORE%/object/public/AppData/c1/menu/bebidas.png");
        // The path sent to the store is the part of the address behind the bucket:
        // ".../object/public/AppData/c1/menu/bebidas.png" becomes the prefix
        // "c1/menu/bebidas.png". The order of the two lines matters, the row first and then its
        // file.
        QTest::newRow("deleted with its picture")
            << store << false
            << QStringList{"DELETE /rest/v1/CATEGORIES?category_id=eq.cat1",
                           "DELETE /storage/v1/object/AppData"}
            << QByteArray(R"({"prefixes":["c1/menu/bebidas.png"]})");
        // Were the file removed first, a refusal would leave a category whose picture no longer
        // exists. One write line proves that the store was not asked.
        QTest::newRow("refused: the picture stays")
            << store << true << QStringList{"DELETE /rest/v1/CATEGORIES?category_id=eq.cat1"} << QByteArray();
        QTest::newRow("no picture") << QString() << false
                                    << QStringList{"DELETE /rest/v1/CATEGORIES?category_id=eq.cat1"}
                                    << QByteArray();
        // The address does not belong to the session's file store, so there is nothing to remove
        // there and the row's delete is the whole sequence.
        QTest::newRow("a picture elsewhere")
            << QStringLiteral("https://example.org/pic.png") << false
            << QStringList{"DELETE /rest/v1/CATEGORIES?category_id=eq.cat1"} << QByteArray();
    }
    void categoryDeleteOrder()
    {
        QFETCH(QString, photo);
        QFETCH(bool, refused);
        QFETCH(QStringList, writes);
        QFETCH(QByteArray, storeBody);
        MenuFixture fixture;
        // Rows without the marker pass through unchanged. The result has the form of a public
        // store address on the loopback server.
        photo.replace(QStringLiteral("%STORE%"),
                      fixture.backend.server.baseUrl() + QStringLiteral("/storage/v1"));
        if (refused)
            fixture.backend.refusals.insert(QStringLiteral("CATEGORIES"), {409, kRelatedData});
        CrudCategoryModel model(fixture.session, storedCategory(photo));
        QCOMPARE(runSync(model.remove()), !refused);
        QCOMPARE(fixture.backend.writeLines(), writes);
        // An empty expectation means that no request to the store is due; the list of lines above
        // has already checked that.
        if (!storeBody.isEmpty())
            QCOMPARE(fixture.backend.writes().last().compactBody(), storeBody);
        // The foreign key code gets a title of its own, which tells the user that the category is
        // still in use.
        QCOMPARE(fixture.prompts.titles(),
                 refused ? QStringList{QStringLiteral("Error de datos relacionados")} : QStringList());
        // A refusal leaves the stamp at 0, equal to the stored one, so nothing is reread. With a
        // picture, both the row's delete and the file's removal raise it, from 0 to 2, yet the
        // lists are read once.
        QCOMPARE(fixture.backend.reads(QStringLiteral("CATEGORIES")), refused ? 0 : 1);
    }

    // A picture the store will not remove after the row is gone is reported; the delete stands.
    void categoryPictureRemovalRefused()
    {
        MenuFixture fixture;
        // The row's delete is accepted and the removal in the bucket is refused, because refusals
        // are looked up by target and the two requests have different ones.
        fixture.backend.refusals.insert(
            QStringLiteral("storage:AppData"),
            {400, R"({"statusCode":"403","error":"Unauthorized","message":"no"})"});
        CrudCategoryModel model(fixture.session,
                                storedCategory(fixture.backend.server.baseUrl() +
                                               QStringLiteral("/storage/v1/object/public/AppData/x/y.png")));
        QVERIFY(runSync(model.remove()));
        // One report goes to the task tracker and the user sees no error: the category is gone,
        // and a leftover file is nothing the user could act on.
        QCOMPARE(fixture.backend.trackerReports(), 1);
        QVERIFY(fixture.prompts.errors.isEmpty());
    }

    // The module stops (the dialog goes, then the session) after the row is gone, while the
    // picture's removal waits for another's renewal of the token: the removal ends without an
    // answer once the session has gone, and the delete then ends without touching it (no report,
    // no synchronisation).
    void categoryDeleteOutlivesTheSession()
    {
        MenuFixture fixture;
        // This handler takes the place of the backend's own but still asks it for the answers, so
        // stamps and status codes stay as usual. It only holds back the replies to the token
        // renewal and the row's delete, which lets the test decide when each of them arrives.
        fixture.backend.server.setHandler([&fixture](const velmora::test::RecordedRequest &request) {
            velmora::test::ScriptedReply reply = fixture.backend.answer(request);
            reply.held = request.path() == "/auth/v1/token" ||
                         (request.method == "DELETE" && request.path() == "/rest/v1/CATEGORIES");
            return reply;
        });
        // Held by pointer so that the model can be destroyed while its delete is still running.
        auto model = std::make_unique<CrudCategoryModel>(
            fixture.session, storedCategory(fixture.backend.server.baseUrl() +
                                            QStringLiteral("/storage/v1/object/public/AppData/x/y.png")));
        // Shared between the test and the coroutine below, so the flag stays valid for whichever
        // of them lasts longer.
        const auto ended = std::make_shared<bool>(false);
        // The task and the flag are passed as parameters, not captured: parameters are kept in the
        // coroutine's own frame, while captures would die with the temporary lambda at the end of
        // this statement, before the coroutine resumes.
        QCoro::Task<> removing = [](QCoro::Task<bool> removal, std::shared_ptr<bool> noted) -> QCoro::Task<> {
            co_await std::move(removal);
            *noted = true;
        }(model->remove(), ended);
        // Waits until the row's delete is held at the server. It has to be the first held reply,
        // because it is released by its position later on.
        QTRY_COMPARE(fixture.backend.server.heldCount(), 1);

        // The token runs out while the row's delete is on its way, and another call renews it.
        fixture.session.auth().updateAuthUserData(QStringLiteral("u1"), kToken, QStringLiteral("refresh-1"),
                                                  QDateTime::currentDateTime().addSecs(-60));
        // The token now ended 60 seconds ago, so this unrelated call has to renew it before it can
        // be sent. The renewal becomes the second held reply.
        QCoro::Task<ApiCallResponse> renewing = OrdersGroup::getOrderCall.call(fixture.session.api());
        QTRY_COMPARE(fixture.backend.server.heldCount(), 2);
        // Position 0 is the row's delete. The renewal stays held, so the picture's removal finds
        // an expired token and a renewal under way.
        fixture.backend.server.releaseHeld(0);
        // The delete's answer has to be in before anything is torn down; otherwise the test would
        // end the session at an earlier step, with the row's delete still open.
        QVERIFY(
            velmora::test::answered(fixture.backend.server, *fixture.session.api().network(), "/CATEGORIES"));

        // The model goes before the session it was built on, the same order as when the module
        // stops.
        model.reset();
        fixture.testSession.end();
        // The removal has to finish even though the model and the session are gone. If it waited
        // for the renewal for good, the flag would stay false and this check would time out.
        QTRY_VERIFY(*ended);
        // No DELETE on the store appears, since the removal ended while waiting for the token. The
        // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(fixture.backend.writeLines(), (QStringList{"DELETE /rest/v1/CATEGORIES?category_id=eq.cat1",
                                                            "POST /auth/v1/token?grant_type=refresh_token"}));
    }

    // The picture lies in the store just like the category's in categoryPictureRemovalRefused,
    // where a removal is attempted. For a subcategory the row's delete must be the single write.
    void subcategoryDeleteNeverTouchesTheStore()
    {
        MenuFixture fixture;
        const SubcategoriesStruct stored(
            {.subcategoryId = "s1",
             .categoryId = "cat1",
             .photoUrl = fixture.backend.server.baseUrl() +
                         QStringLiteral("/storage/v1/object/public/AppData/x/y.png")});
        CrudSubcategoryModel model(fixture.session, stored, QStringLiteral("cat1"));
        QVERIFY(runSync(model.remove()));
        QCOMPARE(fixture.backend.writeLines(),
                 QStringList{"DELETE /rest/v1/SUBCATEGORIES?subcategory_id=eq.s1"});
    }

    // ---- Product -------------------------------------------------------------------------------

    void productPrice_data()
    {
        QTest::addColumn<bool>("hasVariants");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("error");   // under the price field; empty: none
        QTest::addColumn<QByteArray>("sent"); // the body's "p_price"; empty: nothing sent
        QTest::newRow("comma") << false << "1500,50"
                               << "" << QByteArray("1500.5");
        QTest::newRow("point") << false << "1500.50"
                               << "" << QByteArray("1500.5");
        // With both marks present the last one is the decimal mark, so the point groups thousands
        // and "1.500,50" is 1500.5.
        QTest::newRow("grouped") << false << "1.500,50"
                                 << "" << QByteArray("1500.5");
        // The price goes out as a decimal number even when it is whole, hence "1500.0" and not
        // "1500".
        QTest::newRow("whole") << false << "1500"
                               << "" << QByteArray("1500.0");
        QTest::newRow("decimal comma") << false << "12,5"
                                       << "" << QByteArray("12.5");
        QTest::newRow("blanks around") << false << " 900 "
                                       << "" << QByteArray("900.0");
        QTest::newRow("empty") << false << ""
                               << "Campo requerido" << QByteArray();
        QTest::newRow("letters") << false << "abc" << kNotAnAmount << QByteArray();
        // Accepting this could store a price a thousand times too high or too low, so the save is
        // refused with a message that shows how to write the amount.
        QTest::newRow("thousands unclear") << false << "1.500" << kThousandsUnclear << QByteArray();
        QTest::newRow("negative") << false << "-5"
                                  << "El monto no puede ser negativo." << QByteArray();
        // Three digits follow the mark here too, but a leading 0 cannot be a group of thousands.
        // The text therefore reads as 0.125 and fails for its number of decimals instead.
        QTest::newRow("three decimals") << false << "0,125"
                                        << "El monto puede tener como máximo dos decimales." << QByteArray();
        // With variants the price is neither shown nor checked: what it last held is sent when
        // it reads as an amount, and none otherwise.
        QTest::newRow("variants, empty") << true << ""
                                         << "" << QByteArray("null");
        QTest::newRow("variants, typed before") << true << "750,25"
                                                << "" << QByteArray("750.25");
        QTest::newRow("variants, unreadable") << true << "abc"
                                              << "" << QByteArray("null");
    }
    // An empty error means that the save must succeed, and an empty "sent" that no request may
    // leave. The rows with variants expect the JSON word null, which is not empty, so their body
    // is checked as well.
    void productPrice()
    {
        QFETCH(bool, hasVariants);
        QFETCH(QString, price);
        QFETCH(QString, error);
        QFETCH(QByteArray, sent);
        MenuFixture fixture;
        CrudProductModel model(fixture.session, {.categoryId = QStringLiteral("cat1")});
        model.nameController->setValue(QStringLiteral("Agua"));
        model.hasVariantsController->setValue(hasVariants);
        model.priceController->setValue(price);
        const bool saved = runSync(model.save());
        QCOMPARE(saved, error.isEmpty());
        // The price's rule gives the message; with variants the price is not asked for.
        QCOMPARE(model.asksPrice(), !hasVariants);
        // The rule is not consulted for products with variants: it would answer "Campo requerido"
        // to the empty price of "variants, empty", although that save goes through.
        if (!hasVariants)
            QCOMPARE(CrudProductModel::textFieldPriceTextControllerValidator(price).value_or(QString()),
                     error);
        if (sent.isEmpty()) {
            QVERIFY(fixture.backend.writes().isEmpty());
            return;
        }
        const QByteArray body = fixture.backend.writeBody();
        // The comma closes the number, so that 1500.5 does not also match a longer value such as
        // 1500.55. This works because p_price is not the last key of the body.
        QVERIFY2(body.contains("\"p_price\":" + sent + ","), body.constData());
    }

    void productNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("sent");
        // The number is optional: an empty field goes out as null and does not stop the save.
        QTest::newRow("empty") << "" << QByteArray("null");
        QTest::newRow("digits") << "007" << QByteArray("7");
        // This is the largest signed 64-bit value, 2^63 - 1. It has to arrive digit for digit; a
        // detour through a double would round it up to ...808.
        QTest::newRow("largest") << "9223372036854775807" << QByteArray("9223372036854775807");
        // Past a variant number's bound: refused, never sent as no number.
        QTest::newRow("too large") << "9223372036854775808" << QByteArray();
    }
    void productNumber()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, sent);
        MenuFixture fixture;
        CrudProductModel model(fixture.session, {.categoryId = QStringLiteral("cat1")});
        model.nameController->setValue(QStringLiteral("Agua"));
        model.priceController->setValue(QStringLiteral("100"));
        model.numberController->setValue(number);
        const bool saved = runSync(model.save());
        // For the value that is too large the save itself must fail. Sending null in its place
        // would drop a number the user typed without a word.
        if (sent.isEmpty()) {
            QVERIFY(!saved);
            QVERIFY(fixture.backend.writes().isEmpty());
            return;
        }
        QVERIFY(saved);
        const QByteArray body = fixture.backend.writeBody();
        QVERIFY2(body.contains("\"p_product_variant_number\":" + sent + ","), body.constData());
    }

    void digitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << "123"
                                << "123";
        QTest::newRow("letters") << "1a2b"
                                 << "12";
        // The filter removes characters and does not interpret them: minus, point, comma and blank
        // go, and the digits left over close up to "150".
        QTest::newRow("signs and marks") << "-1.5,0 "
                                         << "150";
        // The three Arabic-Indic digits are digits for Unicode but are dropped, so the filter has
        // to test for 0 to 9; QChar::isDigit would let them through.
        QTest::newRow("other scripts") << "١٢٣x4"
                                       << "4";
    }
    void digitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(CrudProductModel::digitsOnly(typed), kept);
        // numberArgument does not filter for its caller. "1a2b" gives no number at all instead of
        // 12; of these rows just "123" gives one.
        QCOMPARE(CrudProductModel::numberArgument(typed).has_value(), typed == kept && !kept.isEmpty());
    }

    // The whole body in each mode, keys in the backend's order.
    void productBodies_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("withVariant");
        QTest::addColumn<QByteArray>("body");
        // The ids that do not apply are sent in two forms, the text "null" for the product and the
        // subcategory and an empty text for the variant. Neither is a JSON null, and the
        // comparison by bytes would catch a mix-up.
        QTest::newRow("create under a category")
            << false << false
            << QByteArray(
                   R"({"p_name":"Agua","p_description":"","p_product_id":"null","p_product_variant_id":"",)"
                   R"("p_category_id":"cat1","p_subcategory_id":"null","p_has_variants":false,)"
                   R"("p_branch_id":"b1","p_price":1500.5,"p_product_variant_number":12,"p_photo_url":"",)"
                   R"("p_photo_blur_hash":"","p_is_active":false})");
        // An edited product keeps its stored picture.
        QTest::newRow("edit without variants")
            << true << true
            << QByteArray(R"({"p_name":"Agua","p_description":"Sin gas","p_product_id":"p1",)"
                          R"("p_product_variant_id":"","p_category_id":"cat1","p_subcategory_id":"null",)"
                          R"("p_has_variants":false,"p_branch_id":"b1","p_price":1500.5,)"
                          R"("p_product_variant_number":12,"p_photo_url":"http://pic/agua.png",)"
                          R"("p_photo_blur_hash":"LKO2","p_is_active":true})");
    }
    // Name, number and price are typed in both modes. The description, picture and active flag are
    // left alone, so when editing they come from the stored product and when creating they are
    // empty or false.
    void productBodies()
    {
        QFETCH(bool, editing);
        QFETCH(bool, withVariant);
        QFETCH(QByteArray, body);
        MenuFixture fixture;
        CrudProductModel::Params params;
        params.categoryId = QStringLiteral("cat1");
        if (editing)
            params.product = storedProduct(false);
        if (withVariant)
            params.productVariant = ProductVariantsStruct({.productVariantId = "v1", .productId = "p1"});
        CrudProductModel model(fixture.session, params);
        model.nameController->setValue(QStringLiteral("Agua"));
        model.numberController->setValue(QStringLiteral("12"));
        model.priceController->setValue(QStringLiteral("1500,50"));
        QVERIFY(runSync(model.save()));
        // Creating and editing call the same backend function with POST; the product id in the
        // body is what tells them apart.
        QCOMPARE(
            fixture.backend.writeLines(),
            QStringList{"POST /rest/v1/rpc/fn_create_or_update_product_and_product_variant_conditional"});
        QCOMPARE(fixture.backend.writeBody(), body);
        QCOMPARE(fixture.backend.writes().first().header("user_role_id"), QByteArray("ur1"));
    }

    void productPrefill_data()
    {
        QTest::addColumn<bool>("withVariant");
        QTest::addColumn<bool>("numberSet");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("priceText");
        QTest::newRow("no variant given") << false << false << 0.0 << ""
                                          << "";
        // The price -1 is a marker of this table for "leave the price unset"; the test body skips
        // setPrice for it. The model shows the absent values as "0" and "0.0", whereas without any
        // variant both fields stay empty.
        QTest::newRow("absent number and price") << true << false << -1.0 << "0"
                                                 << "0.0";
        QTest::newRow("whole price") << true << true << 1500.0 << "42"
                                     << "1500.0";
        QTest::newRow("decimals") << true << true << 12.5 << "42"
                                  << "12.5";
        // A million must not turn into "1e+06", which is what QString::number gives for a double
        // by default.
        QTest::newRow("a million") << true << true << 1000000.0 << "42"
                                   << "1000000.0";
    }
    void productPrefill()
    {
        QFETCH(bool, withVariant);
        QFETCH(bool, numberSet);
        QFETCH(double, price);
        QFETCH(QString, number);
        QFETCH(QString, priceText);
        MenuFixture fixture;
        CrudProductModel::Params params;
        params.product = storedProduct(false);
        if (withVariant) {
            ProductVariantsStruct variant({.productVariantId = "v1"});
            if (numberSet)
                variant.setProductVariantNumber(42);
            if (price >= 0)
                variant.setPrice(price);
            params.productVariant = variant;
        }
        CrudProductModel model(fixture.session, params);
        QCOMPARE(model.numberController->value(), number);
        QCOMPARE(model.priceController->value(), priceText);
        // The price history belongs to a variant, so it is offered only when one was handed in.
        QCOMPARE(model.showsPriceHistory(), withVariant);
        QVERIFY(!model.hasVariantsController->value());
        QVERIFY(model.activeController->value());
    }

    // Saving an edited product unchanged sends the prefilled 0 and 0.0.
    void productUnchangedPrefillIsSent()
    {
        MenuFixture fixture;
        CrudProductModel model(fixture.session,
                               {.product = storedProduct(false),
                                .categoryId = QStringLiteral("cat1"),
                                .productVariant = ProductVariantsStruct({.productVariantId = "v1"})});
        // The prefilled "0.0" is neither empty nor negative, so the price rule lets it pass, and
        // the number "0" is sent as 0, not as the null of an empty field.
        QVERIFY(runSync(model.save()));
        const QByteArray body = fixture.backend.writeBody();
        QVERIFY2(body.contains(R"("p_price":0.0,"p_product_variant_number":0,)"), body.constData());
    }

    // A broken name or price rule sends nothing (the form shows which, name first, in the views
    // test); with variants no price is asked for.
    void productValidationOrder()
    {
        MenuFixture fixture;
        CrudProductModel model(fixture.session, {.subcategoryId = QStringLiteral("s1")});
        // Name and price are both empty at this point. The next save has a name and still fails,
        // which leaves the price as its cause.
        QVERIFY(!runSync(model.save()));
        QCOMPARE(CrudProductModel::textController1Validator(model.nameController->value()),
                 std::optional<QString>(QStringLiteral("Campo requerido")));
        model.nameController->setValue(QStringLiteral("Agua"));
        QVERIFY(!runSync(model.save()));
        QCOMPARE(CrudProductModel::textController1Validator(model.nameController->value()), std::nullopt);
        QCOMPARE(CrudProductModel::textFieldPriceTextControllerValidator(model.priceController->value()),
                 std::optional<QString>(QStringLiteral("Campo requerido")));
        // Checked after both refused saves, so the single write counted at the end belongs to the
        // last one.
        QVERIFY(fixture.backend.writes().isEmpty());
        // With variants no price is asked for.
        model.hasVariantsController->setValue(true);
        QVERIFY(runSync(model.save()));
        QCOMPARE(fixture.backend.writes().size(), 1);
    }

    // The name, the description and, when editing, the active switch make leaving ask first. The
    // price, the number and the has-variants switch do not, even though a save would send them.
    void productUnsavedInput_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("create, only a price") << false << "price" << false;
        QTest::newRow("create, a description") << false << "description" << true;
        QTest::newRow("edit, only has-variants") << true << "hasVariants" << false;
        QTest::newRow("edit, only the number") << true << "number" << false;
        QTest::newRow("edit, only Activo") << true << "active" << true;
        QTest::newRow("edit, the name") << true << "name" << true;
    }
    void productUnsavedInput()
    {
        QFETCH(bool, editing);
        QFETCH(QString, field);
        QFETCH(bool, unsaved);
        MenuFixture fixture;
        CrudProductModel::Params params;
        if (editing)
            params.product = storedProduct(false);
        CrudProductModel model(fixture.session, params);
        // The prefill must not count as input, so the model is checked before any field is
        // touched.
        QVERIFY(!model.isDirty());
        // One field is changed per row. The last branch takes any other word as the name, so a
        // misspelt field in the table would test the name instead.
        if (field == QStringLiteral("price"))
            model.priceController->setValue(QStringLiteral("100"));
        else if (field == QStringLiteral("description"))
            model.descriptionController->setValue(QStringLiteral("x"));
        else if (field == QStringLiteral("hasVariants"))
            model.hasVariantsController->setValue(true);
        else if (field == QStringLiteral("number"))
            model.numberController->setValue(QStringLiteral("5"));
        else if (field == QStringLiteral("active"))
            model.activeController->setValue(false);
        else
            model.nameController->setValue(QStringLiteral("Agua mineral"));
        QCOMPARE(model.isDirty(), unsaved);
    }

    // A new product needs its category or subcategory: without either the team is told and the
    // user sees the internal error; the dialog stays usable.
    void productParentIds_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("categoryId");
        QTest::addColumn<bool>("reported");
        QTest::newRow("create without ids") << false << "" << true;
        QTest::newRow("create under a category") << false << "cat1" << false;
        QTest::newRow("edit without ids") << true << "" << false;
    }
    // In the failing row the category is left unset and the subcategory is an empty text, which
    // has to count as no parent. When editing, missing ids are no error, since the product exists
    // already.
    void productParentIds()
    {
        QFETCH(bool, editing);
        QFETCH(QString, categoryId);
        QFETCH(bool, reported);
        MenuFixture fixture;
        CrudProductModel::Params params;
        if (editing)
            params.product = storedProduct(true);
        if (!categoryId.isEmpty())
            params.categoryId = categoryId;
        else
            params.subcategoryId = QString();
        CrudProductModel model(fixture.session, params);
        // The outcome is read from its two effects, the report to the tracker and the prompt to
        // the user.
        runSync(model.checkParentIds());
        QCOMPARE(fixture.backend.trackerReports(), reported ? 1 : 0);
        QCOMPARE(fixture.prompts.titles(),
                 reported ? QStringList{QStringLiteral("Error Crítico")} : QStringList());
        if (reported)
            QVERIFY(fixture.prompts.errors.first().text.startsWith(
                QStringLiteral("Error interno. Variables no configuradas.")));
    }

    void productDelete()
    {
        MenuFixture fixture;
        CrudProductModel model(fixture.session, {.product = storedProduct(true)});
        QVERIFY(runSync(model.remove()));
        QCOMPARE(fixture.backend.writeLines(), QStringList{"DELETE /rest/v1/PRODUCTS?product_id=eq.p1"});
        // The same model is asked to delete once more, this time against a refusal. The code is
        // not the foreign key one, so the general title appears.
        fixture.backend.refusals.insert(QStringLiteral("PRODUCTS"), {400, kNoRights});
        QVERIFY(!runSync(model.remove()));
        QCOMPARE(fixture.prompts.titles(), QStringList{QStringLiteral("Ha ocurrido un error")});
    }

    // ---- Variant -------------------------------------------------------------------------------

    void variantBodies_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QByteArray>("body");
        // A new variant names its product and no variant; an edited one only itself.
        QTest::newRow("create")
            << false
            << QByteArray(R"({"p_name":"Cola 500","p_description":"","p_product_id":"p1",)"
                          R"("p_product_variant_id":"null","p_category_id":"","p_subcategory_id":"",)"
                          R"("p_has_variants":null,"p_branch_id":"b1","p_price":1800.0,)"
                          R"("p_product_variant_number":null,"p_photo_url":"","p_photo_blur_hash":"",)"
                          R"("p_is_active":false})");
        // The product id "p1" is passed to the constructor here as well, yet the body has to send
        // "null" for it. The number, description and picture come from the stored variant, and its
        // missing blur hash goes out as an empty text.
        QTest::newRow("edit")
            << true
            << QByteArray(R"({"p_name":"Cola 500","p_description":"Lata","p_product_id":"null",)"
                          R"("p_product_variant_id":"v1","p_category_id":"","p_subcategory_id":"",)"
                          R"("p_has_variants":null,"p_branch_id":"b1","p_price":1800.0,)"
                          R"("p_product_variant_number":3,"p_photo_url":"http://pic/v.png",)"
                          R"("p_photo_blur_hash":"","p_is_active":true})");
    }
    void variantBodies()
    {
        QFETCH(bool, editing);
        QFETCH(QByteArray, body);
        MenuFixture fixture;
        std::optional<ProductVariantsStruct> variant;
        if (editing)
            variant = ProductVariantsStruct({.productVariantId = "v1",
                                             .productId = "p1",
                                             .productVariantName = "Cola",
                                             .productVariantNumber = 3,
                                             .price = 1000,
                                             .photoUrl = "http://pic/v.png",
                                             .description = "Lata",
                                             .isActive = true});
        CrudProductVariantModel model(fixture.session, variant, QStringLiteral("p1"));
        // The typed name and price replace the stored "Cola" and 1000, so the body would show it
        // if the model sent the record instead of the fields.
        model.nameController->setValue(QStringLiteral("Cola 500"));
        model.priceController->setValue(QStringLiteral("1800"));
        QVERIFY(runSync(model.save()));
        QCOMPARE(fixture.backend.writeBody(), body);
    }

    void variantValidationAndClose()
    {
        MenuFixture fixture;
        // Number and price are left unset on purpose: as in the product dialog, the fields must
        // then show "0" and "0.0".
        const ProductVariantsStruct stored(
            {.productVariantId = "v1", .productVariantName = "Cola", .isActive = true});
        CrudProductVariantModel model(fixture.session, stored, QStringLiteral("p1"));
        QCOMPARE(model.numberController->value(), QStringLiteral("0"));
        QCOMPARE(model.priceController->value(), QStringLiteral("0.0"));
        // Only the name, description and "Activo" make the close ask.
        model.priceController->setValue(QStringLiteral("99"));
        // Both the price and the number now differ from their prefill while isDirty stays false;
        // the switch that follows is what turns it.
        model.numberController->setValue(QStringLiteral("7"));
        QVERIFY(!model.isDirty());
        model.activeController->setValue(false);
        QVERIFY(model.isDirty());

        // Both rules are broken at once. The save has to stop before sending, and the name's
        // message is the one checked.
        model.nameController->setValue(QString());
        model.priceController->setValue(QString());
        QVERIFY(!runSync(model.save()));
        QCOMPARE(CrudProductVariantModel::textController1Validator(model.nameController->value()),
                 std::optional<QString>(QStringLiteral("Campo requerido")));
        QVERIFY(fixture.backend.writes().isEmpty());
        model.nameController->setValue(QStringLiteral("Cola"));
        model.priceController->setValue(QStringLiteral("12,5"));
        QVERIFY(runSync(model.save()));
        // The price typed with a comma arrives as a JSON number with a point. The number "7" set
        // earlier is not checked here.
        QVERIFY(fixture.backend.writeBody().contains(R"("p_price":12.5,)"));

        // The delete runs on the model that has just saved, so its request is the last line,
        // behind that of the save.
        QVERIFY(runSync(model.remove()));
        QCOMPARE(fixture.backend.writeLines().last(),
                 QStringLiteral("DELETE /rest/v1/PRODUCT_VARIANTS?product_variant_id=eq.v1"));
    }
};

// The class carries Q_OBJECT and is declared in a .cpp file, so the code moc generates for it has
// to be included after it; without that include its meta-object would be missing when linking.
VELMORA_TEST(TestMenuRecordModels)
#include "tst_menu_record_models.moc"

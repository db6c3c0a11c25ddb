/*
 * Builds one fixed table that ties the client's writing calls to the kinds of write that send
 * them. Two small helpers make the entries: one fills the list of kinds and leaves the reason
 * empty, the other does the reverse, so which field is filled tells a reader of the table how a
 * call is accounted for. The single public function builds the table the first time it is asked
 * for and hands out the same read-only copy from then on. Nothing here sends a call or checks a
 * name: the entries are plain text, so the names must be kept in step by hand.
 */
#include "writing_calls.h"

namespace {

// Makes the entry of a call that some kind sends. The list comes by value so that the braced lists
// in the table can be moved into the entry. It takes whatever it is given: an empty list would
// compile and leave an entry with neither kinds nor a reason, so pass at least one name.
WritingCall kind(const char *call, QStringList kinds)
{
    // The values fill WritingCall by position: call, kinds, reason. Both call and reason are
    // QString, so swapping those two fields in the struct would still compile and would put the
    // names in the wrong place. For PayOrderCall this gives two kinds and an empty reason.
    return {QString::fromLatin1(call), std::move(kinds), {}};
}

// Makes the entry of a call that no kind sends. The reason is what sets it apart from an entry
// someone forgot to fill in, so it should never be empty.
WritingCall none(const char *call, const char *reason)
{
    // The reason is prose and is read as UTF-8, so it may hold accented letters; the call is a C++
    // identifier in plain ASCII, for which Latin-1 is enough.
    return {QString::fromLatin1(call), {}, QString::fromUtf8(reason)};
}

} // namespace

// Returns the whole table by reference, in the order written below. Calls and kinds are many to
// many: PostDeleteDataCall names three kinds, while "menu" stands under nine calls. To find the
// calls of one kind, a caller has to go through all the entries.
const std::vector<WritingCall> &writingCalls()
{
    // Being a local static, the table is built once, on the first call, and C++ makes that safe
    // when several threads arrive together. The vector neither merges nor refuses a repeated call,
    // so look for an existing entry before adding one. Each kind's name is spelled out wherever it
    // is used: renaming "branch settings", for example, means changing eleven entries along with
    // the kind itself. The kinds tell which rounds send the call, not what the call does, which is
    // why PostBranchCall also stands under "branch deletions".
    static const std::vector<WritingCall> calls{
        // Sign-in and the session: the auth service's own rows, one account at a time.
        none("LogInCall", "sign-in: the auth service's session, no rows of the business tables"),
        none("RefreshTokenCall", "a session's token renewed: the auth service's session only"),
        none("SignUpCall", "sign-up: one per account"),
        none("PostInitialSetupFunctionCall", "sign-up: one per account, the company it registers with"),
        none("PostAddUserFromInvitedUserCall",
             "sign-up: one per account, joining by the invitation it accepts"),

        // Server functions that read; each only counts the caller's look-ups.
        none("InvitationUserLookupCall", "reads only: a person looked up by e-mail or number"),
        none("GetInvitedUserInformationCall",
             "reads only: the registration page's invitations for an e-mail"),
        none("GetDatabaseStatusCall", "reads only: the cache stamps"),
        none("PostReadMetricsCall", "reads only: the dashboard's figures"),

        // Outside services.
        none("PostInternalErrorCall", "the task tracker: no rows of the stand-in"),
        none("PostLogCall", "the task tracker: no rows of the stand-in"),
        none("PostNewLoginEmailCall", "the notification service: no rows of the stand-in"),

        // The file store.
        none("uploadSupabaseStorageFile", "storage only: the store's objects, no business rows"),
        none("deleteSupabaseFileFromPublicUrl", "storage only: the store's objects, no business rows"),

        // Orders. The four creations post one row to the order table's interface; a list of
        // orders in one request, which that interface also takes, is no call of the client's.
        kind("PostOrderTableWithoutClientCall", {QStringLiteral("table orders")}),
        kind("PostOrderTableWithClientCall", {QStringLiteral("table orders")}),
        kind("PostOrderCounterWithoutClientCall", {QStringLiteral("counter orders")}),
        kind("PostOrderCounterWithClientCall", {QStringLiteral("counter orders")}),
        kind("CreateSubOrderAndSubOrderItemsCall",
             {QStringLiteral("sub-orders"), QStringLiteral("sub-order cancellations")}),
        kind("PatchCancelSubOrderCall", {QStringLiteral("sub-order cancellations")}),
        kind("PatchCancelOrderCall", {QStringLiteral("order changes"), QStringLiteral("table orders")}),
        kind("PatchCancelSubOrderItemCall", {QStringLiteral("order changes")}),
        kind("PatchCloseOrderCall", {QStringLiteral("order changes")}),
        kind("PatchReopenOrderCall", {QStringLiteral("order changes")}),
        kind("PatchCommentAndCutleryCall", {QStringLiteral("order changes")}),
        kind("PatchAddClientToOrderCall", {QStringLiteral("order changes")}),
        kind("PatchDeleteClientFromOrderCall", {QStringLiteral("order changes")}),
        kind("PatchApplyDiscountsToOrderCall", {QStringLiteral("order changes")}),
        kind("PayOrderCall", {QStringLiteral("payments"), QStringLiteral("payments with a client")}),
        kind("CreateSimpleOrderCall", {QStringLiteral("simple sales")}),
        kind("PostCreateArgInvoiceCall", {QStringLiteral("invoices")}),

        // Cash.
        kind("PostCashRegisterMovementCall", {QStringLiteral("cash movements")}),
        kind("PostCashCountCall", {QStringLiteral("cash counts")}),
        kind("PostCloseCashCountCall", {QStringLiteral("cash counts")}),
        kind("DeleteCashCountCall", {QStringLiteral("cash counts")}),
        kind("PostCashRegisterCall", {QStringLiteral("branch settings")}),
        kind("PatchCashRegistersCall", {QStringLiteral("branch settings")}),
        kind("DeleteCashRegisterCall", {QStringLiteral("branch settings")}),

        // The menu.
        kind("PostCreateOrUpdateProductAndVariantConditionalCall", {QStringLiteral("menu")}),
        kind("DeleteProductCall", {QStringLiteral("menu")}),
        kind("DeleteProductVariantCall", {QStringLiteral("menu")}),
        kind("PostCategoryCall", {QStringLiteral("menu")}),
        kind("PatchCategoryCall", {QStringLiteral("menu")}),
        kind("DeleteCategoryCall", {QStringLiteral("menu")}),
        kind("PostSubcategoryCall", {QStringLiteral("menu")}),
        kind("PatchSubcategoryCall", {QStringLiteral("menu")}),
        kind("DeleteSubcategoryCall", {QStringLiteral("menu")}),

        // The company and its branches.
        kind("PostBranchCall", {QStringLiteral("new branches"), QStringLiteral("branch deletions")}),
        kind("PatchBranchCall", {QStringLiteral("branch settings")}),
        kind("PatchCompanyCompleteCall", {QStringLiteral("company settings")}),
        kind("PatchCompanyEssentialCall", {QStringLiteral("company settings")}),
        kind("PatchCompanyPhotoCall", {QStringLiteral("company settings")}),
        kind("PatchCompanyLoyaltyCall", {QStringLiteral("company settings")}),
        kind("PostPaymentMethodCall", {QStringLiteral("method renames")}),
        kind("PatchPaymentMethodCall", {QStringLiteral("method renames")}),
        kind("DeletePaymentMethodCall", {QStringLiteral("method renames")}),
        kind("PostCreateOrUpdateRoleAndPermissionsCall", {QStringLiteral("branch settings")}),
        kind("DeleteRoleCall", {QStringLiteral("branch settings")}),
        // The danger zone: a branch's sales, a branch, the company's data.
        kind("PostDeleteDataCall", {QStringLiteral("sales deletion"), QStringLiteral("branch deletions"),
                                    QStringLiteral("company resets")}),

        // The branch's sectors, tables and shifts.
        kind("PostSectorCall", {QStringLiteral("new and deleted tables")}),
        kind("PatchSectorCall", {QStringLiteral("new and deleted tables")}),
        kind("DeleteSectorCall", {QStringLiteral("new and deleted tables")}),
        kind("PostTableCall", {QStringLiteral("new and deleted tables")}),
        kind("DeleteTableCall", {QStringLiteral("new and deleted tables")}),
        kind("PatchTableCall", {QStringLiteral("table renumbering")}),
        kind("PostShiftsCall", {QStringLiteral("branch settings")}),
        kind("PatchShiftCall", {QStringLiteral("branch settings")}),
        kind("DeleteShiftCall", {QStringLiteral("branch settings")}),

        // People.
        kind("PostUserRoleCall", {QStringLiteral("branch settings")}),
        kind("DeleteUserRoleCall", {QStringLiteral("branch settings"), QStringLiteral("invitations")}),
        kind("PostInvitedUserCall", {QStringLiteral("invitations")}),
        kind("DeleteUserInvitationCall", {QStringLiteral("invitations")}),
        kind("AcceptInvitationCall", {QStringLiteral("invitations")}),
    };
    // No copy is made here, and the table is never changed after it is built, so references to its
    // entries stay good until the program's statics are destroyed at exit.
    return calls;
}

// Answers a shift dialog request by opening the dialog over the window for the request's branch.
void installScreenHandlers(ScreenRequests &requests, QWidget *window)
{
    requests.handle<ShiftDialogRequest>(window, [window](ShiftDialogRequest request) {
        return ShiftDialog::openAndWait(window, request.branchId);
    });
}

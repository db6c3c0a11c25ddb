#pragma once

#include "support/widget_waits.h"
#include "ui/shared/record_dialog_frame.h"

#include <QCoroTask>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

namespace velmora::test {

// A record dialog opened over `window` through its entry (its `openAndWait`), as its request or
// its page opens it: the frame made under an overlay, the fields under the frame. Holds the frame
// it shows, what it finished with, and its fields; a dialog the test leaves open closes when this
// goes, and its entry ends as it does when its window goes.
template <class Fields = QWidget> class OpenedRecordDialog
{
public:
    OpenedRecordDialog(QCoro::Task<> entry, QWidget *window)
        : running(std::move(entry)), frame(shown<RecordDialogFrame>(window)),
          finished(frame.data(), &RecordDialogFrame::finished),
          fields(frame ? qobject_cast<Fields *>(frame->content()) : nullptr)
    {
    }
    ~OpenedRecordDialog()
    {
        if (frame)
            delete frame->parentWidget();
    }
    OpenedRecordDialog(const OpenedRecordDialog &) = delete;
    OpenedRecordDialog &operator=(const OpenedRecordDialog &) = delete;

    QCoro::Task<> running;
    QPointer<RecordDialogFrame> frame;
    QSignalSpy finished;
    Fields *fields;
};

} // namespace velmora::test

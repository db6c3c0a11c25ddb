/*
 * Shows and edits one item of a sub-order on a private copy of it, and reports each edit to the
 * owner through callbacks. Names and figures come from the panel model, which is asked again in
 * redraw after every edit and every app state change. Quantity goes out at once, while the comment
 * passes through a controller and a short timer before it reaches the item copy and the owner. The
 * widget never removes itself; it only reports the request.
 */
#include "screens/orders/sub_order_item_editable_widget.h"

#include "app_state.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/util/corvane_util.h"
#include "kit/util/cv_money.h"
#include "screens/orders/edit_product_variant_model.h"
#include "session/cv_session.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/fit_to_cell.h"
#include "ui/shared/icon_button_options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// The comment controller is seeded from m_item, not from the parameter, which has been moved from
// by then. This relies on m_item being declared before m_commentController, since members are
// initialised in declaration order.
SubOrderItemEditableWidget::SubOrderItemEditableWidget(CvSession &session,
                                                       const EditProductVariantModel *panel,
                                                       SubOrderItemsStruct item, Callbacks callbacks,
                                                       QWidget *parent)
    : QFrame(parent), m_session(session), m_panel(panel), m_item(std::move(item)),
      m_callbacks(std::move(callbacks)), m_commentController(m_item.subOrderItemComment())
{
    setObjectName(QStringLiteral("SubOrderItemEditableWidget"));
    appStyle::setSurface(this, appStyle::Surface::card);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    m_title = controlKit::label(this, appStyle::Text::titleSmall);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    // The unit price under the name, so that the line below holds the count, the line's total
    // and its buttons on a phone, whatever the figures.
    m_unitPrice = controlKit::label(this, appStyle::Text::bodySmall, appStyle::Tone::secondaryText);
    m_unitPrice->setWordWrap(true);
    column->addWidget(m_unitPrice);

    // Shared by the button and counter actions below, which do nothing once the widget is gone.
    QPointer<SubOrderItemEditableWidget> self(this);
    auto *line = new QHBoxLayout;
    m_counter = controlKit::counter(this, int(m_item.quantity()), [self](int count) {
        if (!self)
            return;
        // The item copy must change before redraw, because the line total is computed from it. The
        // owner is told last, when the widget already shows the new count.
        self->m_item.setQuantity(count);
        self->m_counter->setCount(count);
        self->redraw();
        if (self->m_callbacks.onQuantityChanged)
            self->m_callbacks.onQuantityChanged(count);
    });
    line->addWidget(m_counter);
    line->addStretch(1);
    m_lineTotal = controlKit::label(this, appStyle::Text::titleMedium);
    m_lineTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A sum of 13 digits is drawn smaller rather than pushing the buttons out of the line.
    fitFigure(m_lineTotal);
    line->addWidget(m_lineTotal, 1);
    m_commentButton = controlKit::iconButton(
        this, QStringLiteral("message"),
        [self]() -> QCoro::Task<> {
            if (self) {
                // Flips only the wish to see the field; redraw decides, and an item that holds a
                // comment keeps the field open whatever this flag says.
                self->m_commentFlag = !self->m_commentFlag;
                self->redraw();
            }
            co_return;
        },
        32);
    m_commentButton->setObjectName(QStringLiteral("commentButton"));
    line->addWidget(m_commentButton);
    CorvaneIconButton::Options removeLook = roundIconButton(32);
    removeLook.role = appStyle::IconRole::danger;
    m_remove = new CorvaneIconButton(
        CvIcon::fromGlyph(QStringLiteral("cancel"), 20),
        [self]() -> QCoro::Task<> {
            if (self && self->m_callbacks.onRemoved)
                self->m_callbacks.onRemoved();
            co_return;
        },
        removeLook, this);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    line->addWidget(m_remove);
    column->addLayout(line);

    CorvaneTextField::Options comment;
    comment.label = QStringLiteral("Comentario (Opcional)");
    comment.hint = QStringLiteral("Ingrese un comentario si es necesario aclarar algo...");
    comment.bound = textBounds::of("SUB_ORDER_ITEMS", "sub_order_item_comment");
    m_commentField = new CorvaneTextField(&m_commentController, comment, this);
    column->addWidget(m_commentField);

    // Each change of the comment reaches the list after a pause of 100 ms.
    m_commentDebounce.setSingleShot(true);
    // Every change restarts the single-shot timer: edits at 0, 60 and 120 ms lead to one callback
    // at about 220 ms, with the final text.
    m_commentDebounce.setInterval(100);
    connect(&m_commentController, &FormFieldNotifier::valueChanged, this, [this] {
        m_commentDebounce.start();
        // Redrawn without waiting for the timer, so the comment button is marked from the first
        // character.
        redraw();
    });
    connect(&m_commentDebounce, &QTimer::timeout, this, [this] {
        // The item copy is updated before the callback and even when no callback is set, since
        // redraw reads the copy to decide on the field.
        m_item.setSubOrderItemComment(m_commentController.value());
        if (m_callbacks.onCommentChanged)
            m_callbacks.onCommentChanged(m_commentController.value());
    });
    // The panel's answers can change with the app state, for instance when a product leaves the
    // menu, so the texts are asked for again.
    connect(&m_session.appState(), &CvAppState::changed, this, &SubOrderItemEditableWidget::redraw);
    redraw();
}

SubOrderItemEditableWidget::~SubOrderItemEditableWidget() = default;

QString SubOrderItemEditableWidget::title() const
{
    return m_title->text();
}

QString SubOrderItemEditableWidget::unitPriceText() const
{
    return m_unitPrice->text();
}

QString SubOrderItemEditableWidget::lineTotalText() const
{
    return m_lineTotal->text();
}

bool SubOrderItemEditableWidget::showsCommentField() const
{
    // True for a field that is not explicitly hidden, even before the widget itself is on screen.
    return !m_commentField->isHidden();
}

// Rebuilds everything shown from the item copy, the panel and the comment controller, so it can be
// called at any time and in any number. Once the panel has been destroyed, the last texts simply
// stay.
void SubOrderItemEditableWidget::redraw()
{
    if (!m_panel)
        return;
    m_title->setText(m_panel->itemTitle(m_item));
    // A product gone from the menu, or without a price, shows no figure it does not have.
    const bool gone = m_panel->isGone(m_item);
    m_unitPrice->setText(m_panel->unitPriceText(m_item));
    appStyle::setText(m_unitPrice, appStyle::Text::bodySmall,
                      gone ? appStyle::Tone::error : appStyle::Tone::secondaryText);
    m_lineTotal->setText(m_panel->lineTotalText(m_item));
    // Fitted again after each new text, as the length of the figure may have changed.
    fitFigure(m_lineTotal);
    // Only the counter is blocked for a product that is gone; the remove button stays usable, so
    // the item can still be taken out.
    m_counter->setEnabled(!gone);
    // A written comment marks its button, in the theme in effect whenever it paints.
    m_commentButton->setIcon(CvIcon::fromGlyph(QStringLiteral("message"), 18));
    CorvaneIconButton::Options commentLook = roundIconButton(32);
    // Reads the controller rather than m_item, which trails the typing by up to 100 ms.
    commentLook.role =
        m_commentController.value().isEmpty() ? appStyle::IconRole::soft : appStyle::IconRole::marked;
    m_commentButton->setOptions(commentLook);
    m_commentField->setVisible(m_commentFlag || m_item.hasSubOrderItemComment());
}

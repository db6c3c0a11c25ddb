#include "screens/users/crud_roles_and_role_permissions_widget.h"

#include "backend/schema/util/permission_flags.h"
#include "backend/schema/util/text_bounds.h"
#include "kit/controls/corvane_switch_list_tile.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/tag_component_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString arrowGlyph(bool open)
{
    return open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down");
}

} // namespace

CrudRolesAndRolePermissionsWidget::CrudRolesAndRolePermissionsWidget(
    CvSession &session, std::optional<RolesStruct> role, std::optional<RolePermissionsStruct> rolePermissions,
    QWidget *parent)
    : QScrollArea(parent), m_model(this, nullptr, session, std::move(role), std::move(rolePermissions))
{
    setObjectName(QStringLiteral("CrudRolesAndRolePermissionsWidget"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the fields, not to the scrolling area around them.
    setFocusPolicy(Qt::NoFocus);

    // Made in the scrolling area's viewport but handed to the area only when the area is first
    // polished (see event()): handed over now, the area would measure it, and so style every
    // field and section under a parent the dialog card has not taken yet; once the card is in
    // the window each would be styled a second time.
    auto *body = new QWidget(viewport());
    m_body = body;
    body->setObjectName(QStringLiteral("roleEditorBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);

    CorvaneTextField::Options name;
    name.label = QStringLiteral("Rol");
    name.hint = QStringLiteral("Ingrese un nombre...");
    name.validator = &CrudRolesAndRolePermissionsModel::textFieldRoleNameTextControllerValidator;
    name.bound = textBounds::of("ROLES", "role_name");
    m_name = new CorvaneTextField(&m_model->roleNameController, name, body);
    m_name->setObjectName(QStringLiteral("roleNameField"));
    column->addWidget(m_name);

    CorvaneTextField::Options description;
    description.label = QStringLiteral("Descripción (opcional)");
    description.hint = QStringLiteral("Ingrese una descripción");
    description.mode = CorvaneTextField::Mode::MultiLine;
    description.lines = 2;
    description.bound = textBounds::of("ROLES", "description");
    m_description = new CorvaneTextField(&m_model->descriptionController, description, body);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    column->addWidget(m_description);

    column->addWidget(controlKit::label(body, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                        QStringLiteral("Permisos")));
    auto *intro = controlKit::label(
        body, appStyle::Text::bodyMedium, appStyle::Tone::secondaryText,
        QStringLiteral("Aquí podrás ajustar los permisos de manera personalizada para este rol."));
    intro->setWordWrap(true);
    column->addWidget(intro);

    for (int group = 0; group < permissionFlags::groups().size(); ++group) {
        auto *title = controlKit::label(body, appStyle::Text::titleMedium, appStyle::Tone::primaryText,
                                        permissionFlags::groups().at(group));
        title->setObjectName(QStringLiteral("groupTitle"));
        column->addWidget(title);
        column->addWidget(controlKit::divider(body));
        for (const PermissionSection &section : permissionFlags::sections())
            if (section.group == group)
                column->addWidget(buildSection(body, section.number, section.title));
    }
    column->addStretch(1);

    connect(m_model.get(), &CrudRolesAndRolePermissionsModel::sectionsChanged, this,
            &CrudRolesAndRolePermissionsWidget::showSections);
    showSections();
}

CrudRolesAndRolePermissionsWidget::~CrudRolesAndRolePermissionsWidget() = default;

QCoro::Task<bool> CrudRolesAndRolePermissionsWidget::save()
{
    // The name is checked only here, never while typing.
    if (!m_name->validate())
        co_return false;
    co_return co_await m_model->save();
}

QWidget *CrudRolesAndRolePermissionsWidget::buildSection(QWidget *parent, int section, const QString &title)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("permissionSection%1").arg(section));
    appStyle::setSurface(box, appStyle::Surface::card);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);

    // Only the header opens or closes the section; a press on the switches below does not.
    auto *header = new QPushButton(box);
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setAccessibleName(title);
    appStyle::setRow(header, appStyle::Row::menu);
    header->setMinimumHeight(44);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 0, 12, 0);
    auto *caption = controlKit::label(header, appStyle::Text::titleSmall, appStyle::Tone::primaryText, title);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(caption, 1);
    QLabel *arrow = appStyle::iconLabel(arrowGlyph(false), 22, appStyle::Tone::secondaryText, header);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(arrow);
    column->addWidget(header);

    QPointer<CrudRolesAndRolePermissionsModel> model(m_model.get());
    connect(header, &QPushButton::clicked, this, [this, model, section] {
        if (!model)
            return;
        const bool opening = !model->isSectionOpen(section);
        model->setSectionOpen(section, opening);
        if (opening)
            revealSection(section);
    });
    m_headers.insert(section, header);
    m_boxes.insert(section, box);
    m_arrows.insert(section, arrow);
    return box;
}

QWidget *CrudRolesAndRolePermissionsWidget::bodyOf(int section)
{
    if (QWidget *made = m_bodies.value(section))
        return made;
    QFrame *box = m_boxes.value(section);
    if (!box)
        return nullptr;
    auto *switches = new QWidget(box);
    // Made hidden: showSections() shows it once the section is open.
    switches->setVisible(false);
    auto *list = new QVBoxLayout(switches);
    list->setContentsMargins(8, 0, 8, 8);
    list->setSpacing(0);
    // Made later than the rest, the switches would come last in the Tab order: they go right
    // after their header, in order.
    QWidget *previous = m_headers.value(section);
    for (const PermissionFlag &flag : permissionFlags::ofSection(section)) {
        auto *tile =
            new CorvaneSwitchListTile(m_model->switchOf(flag.column), flag.label, flag.subtitle, switches);
        tile->setObjectName(flag.column);
        list->addWidget(tile);
        m_tiles.insert(flag.column, tile);
        if (previous)
            QWidget::setTabOrder(previous, tile);
        previous = tile;
    }
    static_cast<QVBoxLayout *>(box->layout())->addWidget(switches);
    m_bodies.insert(section, switches);
    return switches;
}

CorvaneSwitchListTile *CrudRolesAndRolePermissionsWidget::switchTile(const QString &column) const
{
    if (CorvaneSwitchListTile *made = m_tiles.value(column))
        return made;
    const PermissionFlag *flag = permissionFlags::byColumn(column);
    if (!flag)
        return nullptr;
    // Asking for a switch is what makes its section's switches; they are the same either way.
    const_cast<CrudRolesAndRolePermissionsWidget *>(this)->bodyOf(flag->section);
    return m_tiles.value(column);
}

bool CrudRolesAndRolePermissionsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !widget())
        setWidget(m_body);
    return QScrollArea::event(event);
}

void CrudRolesAndRolePermissionsWidget::showSections()
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const bool open = m_model->isSectionOpen(it.key());
        if (QWidget *body = open ? bodyOf(it.key()) : m_bodies.value(it.key()))
            body->setVisible(open);
        // The arrow is a glyph of the icon font, named by its text.
        m_arrows.value(it.key())->setText(arrowGlyph(open));
    }
    if (widget())
        widget()->adjustSize();
    updateGeometry();
}

void CrudRolesAndRolePermissionsWidget::revealSection(int section)
{
    QFrame *box = m_boxes.value(section);
    if (!box || !widget() || !widget()->isAncestorOf(box))
        return;
    // The switches just shown are laid out before the box is measured.
    if (QLayout *column = widget()->layout())
        column->activate();
    const int top = box->mapTo(widget(), QPoint(0, 0)).y();
    const int bottom = top + box->height();
    QScrollBar *bar = verticalScrollBar();
    const int shown = viewport()->height();
    // Only down: a section whose header was pressed already shows its top.
    if (bottom > bar->value() + shown)
        bar->setValue(qMin(top, bottom - shown));
}

QSize CrudRolesAndRolePermissionsWidget::sizeHint() const
{
    // As tall as the fields want; the dialog's overlay keeps it within the window, and the
    // rest scrolls.
    const QSize inner = m_body->sizeHint();
    return {inner.width() + verticalScrollBar()->sizeHint().width(), inner.height() + 2};
}

QCoro::Task<>
CrudRolesAndRolePermissionsWidget::openAndWait(CvSession &session, QWidget *parent,
                                               std::optional<RolesStruct> role,
                                               std::optional<RolePermissionsStruct> rolePermissions)
{
    const bool editing = role.has_value();
    RecordDialogFrame::Options look;
    look.title = editing ? QStringLiteral("Editar Rol") : QStringLiteral("Crear Rol");
    look.mainButtonText = editing ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear Rol");
    look.titleBadge = [](QWidget *parent) -> QWidget * {
        return new TagComponentWidget(QString(), QString(), true, parent);
    };
    look.maximumWidth = 1200;
    const auto deleteButton =
        RecordDialogFrame::DeleteButton::inEditMode(editing, QStringLiteral("Eliminar Rol"));
    co_await RecordDialogFrame::openView<CrudRolesAndRolePermissionsWidget>(
        session, parent, look, deleteButton, std::move(role), std::move(rolePermissions));
}

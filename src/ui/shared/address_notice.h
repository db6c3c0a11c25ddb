#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a link says instead of opening when its address is not configured.
inline constexpr const char *kAddressNotSetText = "Esta dirección no está configurada.";

// A centred, wrapped line in the secondary text colour, named "addressNotice", saying `text`.
QLabel *addressNotice(const QString &text, QWidget *parent);

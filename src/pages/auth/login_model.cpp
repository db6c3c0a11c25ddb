/*
 * Checks the text of the sign-in fields and answers with the Spanish message to show, or nullopt
 * when the text passes. Both validators test for empty text first, so a blank e-mail gets "Campo
 * requerido" and not the format message; the e-mail validator then leaves the format to
 * isEmailAddress.
 */
#include "pages/auth/login_model.h"

#include <QRegularExpression>

namespace {
// Local part (dot-separated atoms or a quoted string), "@", then a domain of two or more
// labels or an address literal in brackets.
const char *const kEmailPattern = "(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                                  "|\"(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]"
                                  "|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])*\")"
                                  "@"
                                  "(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?"
                                  "|\\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                                  "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?"
                                  "|[a-z0-9-]*[a-z0-9]:(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21-\\x7f]"
                                  "|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])";
} // namespace

bool LoginModel::isEmailAddress(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromLatin1(kEmailPattern)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

std::optional<QString> LoginModel::emailAddressTextControllerValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    if (!isEmailAddress(text))
        return QStringLiteral("Tiene que ser un email válido");
    return std::nullopt;
}

std::optional<QString> LoginModel::passwordTextControllerValidator(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    return std::nullopt;
}

/*
 * Turns text that Qt would read as markup into escaped text that shows literally.
 */
#include "forms/tooltip.h"

#include <QTextDocument>

namespace tw {

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace tw

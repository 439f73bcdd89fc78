#include "skin/labelfont.h"

#include <QLabel>
#include <QPalette>

namespace tw {

QFont sansFont(double pointSize)
{
    QFont font;
    // DejaVu Sans for Latin text, WenQuanYi Micro Hei for Chinese names,
    // then whatever sans serif the desktop has.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont labelFont()
{
    QFont font = sansFont(6.75);
    // The labels are as narrow as the small bitmap font they were laid out
    // for: "44100" must fit the sample-rate label's 28 pixels.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

void makeDisplayLabel(QLabel *label, const QColor &colour, Qt::Alignment alignment)
{
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(labelFont());
    label->setMargin(0);
    label->setIndent(0);
    label->setContentsMargins(0, 0, 0, 0);
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

} // namespace tw

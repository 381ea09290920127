#include "script/visibletext.h"

#include <algorithm>

namespace {

bool needsEscape(QChar c)
{
    return isControlCharacter(c.unicode()) || (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
        || isDirectionControl(c.unicode()) || isLineSeparator(c.unicode());
}

} // namespace

QString visibleText(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), needsEscape))
        return text;
    QString visible;
    visible.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!needsEscape(c)) {
            visible.append(c);
            continue;
        }
        switch (c.unicode()) {
        case u'\r': visible.append(u"\\r"); break;
        case u'\n': visible.append(u"\\n"); break;
        case u'\t': visible.append(u"\\t"); break;
        default:
            if (isDirectionControl(c.unicode()) || isLineSeparator(c.unicode())) {
                visible.append(u"\\u");
                visible.append(QString::number(c.unicode(), 16).rightJustified(4, u'0'));
                break;
            }
            visible.append(u"\\x");
            visible.append(QString::number(c.unicode(), 16).rightJustified(2, u'0'));
        }
    }
    return visible;
}

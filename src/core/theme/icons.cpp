#include "core/theme/icons.h"

#include "core/theme/app_theme.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace icons {
namespace {

const QString kCodepointsFile = QStringLiteral(":/fonts/material_icons.codepoints");
const QStringList kStyleSuffixes = {QStringLiteral("_rounded"), QStringLiteral("_outlined"),
                                    QStringLiteral("_sharp")};

// Name to codepoint, read once from the "name hex" lines bundled with the font.
const QHash<QString, char32_t> &codepoints()
{
    static const QHash<QString, char32_t> table = [] {
        AppTheme::loadFonts(); // also makes the bundled resources available
        QHash<QString, char32_t> t;
        QFile file(kCodepointsFile);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Icon codepoints are missing; icons will not show");
            return t;
        }
        while (!file.atEnd()) {
            const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
            bool ok = false;
            const uint code = parts.size() == 2 ? parts[1].toUInt(&ok, 16) : 0;
            if (ok && code > 0)
                t.insert(QString::fromLatin1(parts[0]), char32_t(code));
        }
        return t;
    }();
    return table;
}

} // namespace

QFont font(int pixelSize)
{
    AppTheme::loadFonts();
    QFont f(QString::fromLatin1(theme::iconFamilyName));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString glyph(const QString &name)
{
    const auto &table = codepoints();
    auto it = table.constFind(name);
    if (it == table.constEnd()) {
        for (const QString &suffix : kStyleSuffixes) {
            if (name.endsWith(suffix)) {
                it = table.constFind(name.chopped(suffix.size()));
                break;
            }
        }
    }
    if (it == table.constEnd())
        return {};
    const char32_t code = *it;
    return QString::fromUcs4(&code, 1);
}

QIcon icon(const QString &name, const QColor &color, int size)
{
    const QString text = glyph(name);
    if (text.isEmpty() || size <= 0)
        return {};
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font(size));
        painter.setPen(color);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace icons

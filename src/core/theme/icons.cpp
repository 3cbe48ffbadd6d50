/*
 * Turns icon names into text or pictures by looking up a codepoint and drawing that character with
 * the icon font. The name table is filled on first use and only read afterwards; finished pictures
 * sit in a second table that only the application's thread touches. Fonts are registered before
 * the name table is read and before the icon font is made, so callers need not do it first.
 */
#include "core/theme/icons.h"

#include "core/theme/app_theme.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QThread>

#include <unordered_map>

namespace icons {
namespace {

const QString kCodepointsFile = QStringLiteral(":/fonts/material_icons.codepoints");
const QStringList kStyleSuffixes = {QStringLiteral("_rounded"), QStringLiteral("_outlined"),
                                    QStringLiteral("_sharp")};

// Name to codepoint, read once from the "name hex" lines bundled with the font.
const QHash<QString, char32_t> &codepoints()
{
    // The initialiser runs once, so a failed open leaves the table empty for the rest of the run.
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
            // Lines without exactly two fields, with bad hex or with code zero are skipped; "home
            // e88a" would store U+E88A.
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
    // Keeps Qt from taking a missing glyph out of another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString glyph(const QString &name)
{
    const auto &table = codepoints();
    auto it = table.constFind(name);
    // The full name is tried first, so a listed name that ends in a suffix keeps its own glyph;
    // otherwise one suffix at most is cut.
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
    // Screens ask for the same few icons on every refresh: each is drawn once, on the UI thread
    // (pictures are only drawn there), and kept; the table is emptied when it grows past its room.
    struct Key
    {
        QString name;
        QRgb rgba;
        int size;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const noexcept
        {
            return qHashMulti(0, k.name, k.rgba, k.size);
        }
    };
    static constexpr qsizetype kRoom = 1024;
    static std::unordered_map<Key, QIcon, KeyHash> drawn;
    // The table has no lock, so calls from other threads, or without an application, bypass it and
    // draw afresh.
    const bool keep = QCoreApplication::instance() &&
                      QThread::currentThread() == QCoreApplication::instance()->thread();
    const Key key{name, color.rgba(), size};
    if (keep) {
        if (const auto it = drawn.find(key); it != drawn.end())
            return it->second;
    }
    const QString text = glyph(name);
    if (text.isEmpty() || size <= 0)
        return {};
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        // Set before painting so that the painter works in logical units: size 24 fills 24 or 48
        // device pixels with the same rectangle and font.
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
    if (keep) {
        // Emptied before the insert, so the new picture is kept.
        if (qsizetype(drawn.size()) >= kRoom)
            drawn.clear();
        drawn.emplace(key, result);
    }
    return result;
}

} // namespace icons

/*
 * Assembles the letterhead for exports from a fixed firm name, preferences with defaults and an
 * embedded logo, and supplies the font for PDFs. The preferences and the logo are read anew at
 * each call of current, so a changed preference shows in the next letterhead built.
 */
#include "core/export/letterhead.h"

#include "core/preferences.h"
#include "core/theme/app_theme.h"

#include <QBuffer>
#include <QFile>

namespace letterhead {

namespace {

const QString kLogo = QStringLiteral(":/export/letterhead_logo.png");

} // namespace

QString Letterhead::contactLine() const
{
    return QStringLiteral("Website : ") + website + QStringLiteral("  |  Email : ") + email +
           QStringLiteral("  |  Phone : ") + phone;
}

QString Letterhead::cinLine() const
{
    return QStringLiteral("CIN : ") + cin;
}

QStringList Letterhead::lines() const
{
    return {name, address, contactLine(), cinLine()};
}

Letterhead current()
{
    const Preferences &prefs = Preferences::instance();
    Letterhead head;
    head.name = QStringLiteral("Brevanta Capital Financial Services");
    head.address = prefs.getString(QStringLiteral("letterhead/address"),
                                   QStringLiteral("4th Floor, Brevanta House, Andheri (East), "
                                                  "Mumbai 400069"));
    head.website =
        prefs.getString(QStringLiteral("letterhead/website"), QStringLiteral("www.brevanta.in"));
    head.email = prefs.getString(QStringLiteral("letterhead/email"),
                                 QStringLiteral("accounts@brevanta.in"));
    head.phone =
        prefs.getString(QStringLiteral("letterhead/phone"), QStringLiteral("+91 22 4000 1234"));
    head.cin = prefs.getString(QStringLiteral("letterhead/cin"),
                               QStringLiteral("U67190MH2010PTC201234"));
    QFile file(kLogo);
    if (file.open(QIODevice::ReadOnly)) {
        head.logoPng = file.readAll();
        // Bytes that do not decode as PNG are dropped, so logo and logoPng are either both filled
        // or both empty.
        if (!head.logo.loadFromData(head.logoPng, "PNG"))
            head.logoPng.clear();
    }
    return head;
}

QString pdfFamily()
{
    // The fonts are loaded before the family is named, so that a PDF can be written with it.
    AppTheme::loadFonts();
    return AppTheme::sansFamily();
}

QFont pdfFont(const QString &family, double points, bool bold)
{
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    // When the family is not available, the hint steers Qt towards another sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Sets a fractional size, so 7.5 points stays 7.5; setPointSize takes whole numbers only.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace letterhead

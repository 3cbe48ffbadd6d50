#pragma once

// The firm's letterhead on the accounting exports (screen, PDF and workbook): the firm's name,
// its postal address, a contact line and the corporate identity line, with the logo. The
// address, web address, e-mail address, phone number and identity number are preferences
// (keys "letterhead/address", "letterhead/website", "letterhead/email", "letterhead/phone",
// "letterhead/cin"); the defaults below stand until one is set.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

namespace letterhead {

struct Letterhead
{
    QString name;    // "Brevanta Capital Financial Services"
    QString address; // the postal address line
    QString website, email, phone, cin;
    QImage logo;        // null when the image failed to load (tried again on the next call)
    QByteArray logoPng; // the same image as PNG bytes (empty without a logo)

    // "Website : <web>  |  Email : <mail>  |  Phone : <phone>".
    QString contactLine() const;
    // "CIN : <cin>".
    QString cinLine() const;
    // name, address, contact line, CIN line.
    QStringList lines() const;
};

// The letterhead as the preferences hold it now.
Letterhead current();

// The sans-serif face bundled with the application, which carries "₹": every accounting PDF
// writes with it, so a file looks the same on every machine.
QString pdfFamily();
// A PDF face of family at points: no contextual alternates, so the file's text reads back
// (copy, search) as written ("01-04-24", not "01104124").
QFont pdfFont(const QString &family, double points, bool bold);

} // namespace letterhead

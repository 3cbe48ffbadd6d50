/*
 * Answers a media request with placeholder content chosen from the extension of the requested
 * path. A PDF is built afresh for each request so that its page can show the file's name, while
 * PNG and JPEG answers are constant images kept as base64 text and decoded when they are sent. Any
 * other extension gets a 404 with a JSON detail. Nothing is read from disk and no state is kept
 * between requests, so equal paths give equal answers.
 */
#include "media_placeholder.h"

#include <QFileInfo>
#include <QJsonObject>

namespace norvane::devserver {

namespace {

// A grey page of the application's document look, small enough to keep in the program.
const char kPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAKAAAABkCAIAAACO1KzYAAAACXBIWXMAAA7EAAAOxAGVKw4bAAACG0lEQVR4Xu2dwWlc"
    "URTFbDPduJO0FfAmi7TpbSAFhNTwORJcNPuHuNKc9X//++f7rd9dAx93T+uy/wYKfPx/UOACHzdw/LwWXODjBo6f14IL"
    "fNzA8fNacIGPGzh+Xgsu8HEDx89rwQU+buD4eS24wMcNHD+vBRf4uIHj57Xg44FfT+77/PHryfPeAgZaMCDZRBTYtA+w"
    "CwxINhEFNu0D7AIDkk1EgU37ALvAgGQTUWDTPsAuMCDZRBTYtA+wCwxINhEFNu0D7AIDkk1EgU37ALvAgGQTUWDTPsAu"
    "MCDZRBTYtA+wCwxINhEFNu0D7AIDkk1EgU37ALvAgGQTUWDTPsAuMCDZRBTYtA+wCwxINhEFNu0D7AIDkk1EgU37ALvA"
    "gGQTUWDTPsAuMCDZRBTYtA+wCwxINhEFNu0D7AIDkk1EgU37ALvAgGQT8d63C039e3YL3jtWCQVW9e/hBd47VgkFVvXv"
    "4QXeO1YJBVb17+EF3jtWCQVW9e/hBd47VgkFVvXv4QXeO1YJBVb17+EF3jtWCQVW9e/hBd47VgkFVvXv4QXeO1YJBVb1"
    "7+EF3jtWCQVW9e/hBd47VgkFVvXv4QXeO1YJBVb17+EF3jtWCQVW9e/hBd47VgkFVvXv4QXeO1YJryf0n1+/nzzvLWCg"
    "BQOSTUSBTfsAu8CAZBNRYNM+wC4wINlEFNi0D7ALDEg2EQU27QPsAgOSTcQ/tEUI/fHDDvQAAAAASUVORK5CYII=";
const char kJpg[] =
    "/9j/4AAQSkZJRgABAQEAYABgAAD/2wBDAAoHBwgHBgoICAgLCgoLDhgQDg0NDh0VFhEYIx8lJCIfIiEmKzcvJik0KSEi"
    "MEExNDk7Pj4+JS5ESUM8SDc9Pjv/2wBDAQoLCw4NDhwQEBw7KCIoOzs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7"
    "Ozs7Ozs7Ozs7Ozs7Ozs7Ozs7Ozv/wAARCABkAKADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcI"
    "CQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRol"
    "JicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ip"
    "qrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAA"
    "AAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLR"
    "ChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaX"
    "mJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEA"
    "PwD1qiiisygooooAKKKKACiiigAooooAKKKKACiiigAooooAKKKKACiiigAooooA5vxh4w/4RT7H/oH2v7Vv/wCW2zbt"
    "2/7Jz979K5r/AIW//wBQL/yb/wDsKPi//wAwj/tv/wC0681r0aFCnKmm0ctSpJSaTPSv+Fv/APUC/wDJv/7Cj/hb/wD1"
    "Av8Ayb/+wrzWitvq1LsR7Wfc9K/4W/8A9QL/AMm//sKP+Fv/APUC/wDJv/7CvNaKPq1LsHtZ9z0r/hb/AP1Av/Jv/wCw"
    "o/4W/wD9QL/yb/8AsK81oo+rUuwe1n3PSv8Ahb//AFAv/Jv/AOwo/wCFv/8AUC/8m/8A7CvNaKPq1LsHtZ9z0r/hb/8A"
    "1Av/ACb/APsKP+Fv/wDUC/8AJv8A+wrzWij6tS7B7Wfc9K/4W/8A9QL/AMm//sKP+Fv/APUC/wDJv/7CvNaKPq1LsHtZ"
    "9z0r/hb/AP1Av/Jv/wCwo/4W/wD9QL/yb/8AsK81oo+rUuwe1n3PSv8Ahb//AFAv/Jv/AOwo/wCFv/8AUC/8m/8A7CvN"
    "aKPq1LsHtZ9z6ToooryDtPNvi/8A8wj/ALb/APtOvNa9K+L/APzCP+2//tOvNa9fDfwkcVX42FFFFbmYUUUUAFFFFABR"
    "RRQAUUUUAFFFFABRRRQAUUUUAfSdFFFeCeiebfF//mEf9t//AGnXmte3+MPB/wDwlf2P/T/sn2Xf/wAsd+7dt/2hj7v6"
    "1zX/AAqD/qO/+Sn/ANnXo0K9ONNJs5alOTk2kea0V6V/wqD/AKjv/kp/9nR/wqD/AKjv/kp/9nW31ml3I9lPsea0V6V/"
    "wqD/AKjv/kp/9nR/wqD/AKjv/kp/9nR9Zpdw9lPsea0V6V/wqD/qO/8Akp/9nR/wqD/qO/8Akp/9nR9Zpdw9lPsea0V6"
    "V/wqD/qO/wDkp/8AZ0f8Kg/6jv8A5Kf/AGdH1ml3D2U+x5rRXpX/AAqD/qO/+Sn/ANnR/wAKg/6jv/kp/wDZ0fWaXcPZ"
    "T7HmtFelf8Kg/wCo7/5Kf/Z0f8Kg/wCo7/5Kf/Z0fWaXcPZT7HmtFelf8Kg/6jv/AJKf/Z0f8Kg/6jv/AJKf/Z0fWaXc"
    "PZT7HmtFelf8Kg/6jv8A5Kf/AGdH/CoP+o7/AOSn/wBnR9Zpdw9lPsek0UUV5B2hRRRQAUUUUAFFFFABRRRQAUUUUAFF"
    "FFABRRRQAUUUUAFFFFABRRRQAUVzfi/Vr7S/sf2KfyvN37/kVs4246g+prmv+Et1z/n+/wDISf4U7CPSaK82/wCEt1z/"
    "AJ/v/ISf4Uf8Jbrn/P8Af+Qk/wAKOULnpNFebf8ACW65/wA/3/kJP8KP+Et1z/n+/wDISf4UcoXPSaK82/4S3XP+f7/y"
    "En+FH/CW65/z/f8AkJP8KOULnpNFebf8Jbrn/P8Af+Qk/wAKP+Et1z/n+/8AISf4UcoXPSaK82/4S3XP+f7/AMhJ/hR/"
    "wluuf8/3/kJP8KOULnpNFebf8Jbrn/P9/wCQk/wo/wCEt1z/AJ/v/ISf4UcoXPSaK82/4S3XP+f7/wAhJ/hR/wAJbrn/"
    "AD/f+Qk/wo5Quek0V5t/wluuf8/3/kJP8KP+Et1z/n+/8hJ/hRyhc9JooopDOP8AH/8AzD/+2n/stcdRRVrYkKKKKYBR"
    "RRQAUUUUAFFFFABRRRQAUUUUAFFFFABRRRQB/9k=";

// A one-page PDF that names the document.
QByteArray pdfNaming(const QString &name)
{
    // The name becomes one byte per character here; characters outside Latin-1 do not survive the
    // conversion.
    QByteArray text = name.toLatin1();
    // Parentheses delimit a string in PDF page content, so those in the name need a backslash. The
    // backslash itself is doubled first; done last, it would also double the ones just added. For
    // example a(1).pdf becomes a\(1\).pdf.
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray stream = "BT /F1 14 Tf 72 760 Td (Development document: " + text + ") Tj ET";
    // The place in this list fixes an object's number: index 0 is object 1. References such as 2 0
    // R here and /Root 1 0 R in the trailer are written by hand, so adding or reordering entries
    // means renumbering them. /Length counts the bytes of the stream after escaping.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
            "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte position where the object begins.
        // The header line has 9 bytes, so the first offset is 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 heads the free list:
    // five objects give 6. An entry is exactly 20 bytes, counting the space before its line break,
    // and offset 9 is padded to 0000000009.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

stub::Response mediaPlaceholder(const stub::Request &request)
{
    // Only the part after the last dot counts, in any case: report.PDF is a pdf, while a path
    // without a dot has an empty suffix and ends in the 404.
    const QString type = QFileInfo(request.path).suffix().toLower();
    if (type == QLatin1String("pdf"))
        return stub::Response::bytes(200, pdfNaming(QFileInfo(request.path).fileName()),
                                     "application/pdf");
    if (type == QLatin1String("png"))
        return stub::Response::bytes(200, QByteArray::fromBase64(kPng), "image/png");
    if (type == QLatin1String("jpg") || type == QLatin1String("jpeg"))
        return stub::Response::bytes(200, QByteArray::fromBase64(kJpg), "image/jpeg");
    return stub::Response::json(
        404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

} // namespace norvane::devserver

/*
 * Parses the manifest named by the NORVANE_HOST_MANIFEST macro with a streaming reader and gathers
 * attributes and one text value into a hash, keyed by namespace and element. Expected settings are
 * looked up after the whole document was read without an error, so a failed comparison there means
 * a value that is absent, different or in another namespace.
 */
#include "support/norvane_test.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QSignalSpy>
#include <QTest>

// The Windows program manifest: Windows refuses to start a program whose manifest is not
// well-formed, and reads each setting only in its own namespace.
class TstWindowsManifest : public QObject
{
    Q_OBJECT

private slots:
    void settingsInTheirNamespaces()
    {
        QFile file(QStringLiteral(NORVANE_HOST_MANIFEST));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QXmlStreamReader xml(&file);
        QHash<QString, QString> found; // "namespace element[@attribute]" -> value
        QStringList elements;
        // atEnd() also turns true after a parse error, so broken XML ends the loop too, and
        // hasError() below tells the two endings apart.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // namespaceUri() gives the resolved URI, so renaming a prefix in the manifest changes
            // no key.
            const QString key =
                xml.namespaceUri().toString() + QLatin1Char(' ') + xml.name().toString();
            elements << xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                found.insert(key + QLatin1Char('@') + a.name().toString(), a.value().toString());
            // readElementText() moves the reader on to the end tag, so it has to come after the
            // name and attributes were read.
            if (xml.name() == QLatin1String("dpiAwareness"))
                found.insert(key, xml.readElementText());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(elements.value(0), QStringLiteral("assembly"));

        QCOMPARE(found.value(
                     QStringLiteral("urn:schemas-microsoft-com:asm.v1 assembly@manifestVersion")),
                 QStringLiteral("1.0"));
        QCOMPARE(found.value(QStringLiteral(
                     "urn:schemas-microsoft-com:asm.v3 requestedExecutionLevel@level")),
                 QStringLiteral("asInvoker"));
        QCOMPARE(found.value(
                     QStringLiteral("urn:schemas-microsoft-com:compatibility.v1 supportedOS@Id")),
                 QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));
        QCOMPARE(found.value(QStringLiteral(
                     "http://schemas.microsoft.com/SMI/2016/WindowsSettings dpiAwareness")),
                 QStringLiteral("PerMonitorV2"));
    }
};

NORVANE_TEST(TstWindowsManifest)
#include "tst_windows_manifest.moc"

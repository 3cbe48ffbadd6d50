#include "features/payroll/widgets/payslip_pdf.h"

#include "core/utils/money.h"
#include "core/theme/app_theme.h"

#include "core/app_error.h"
#include "core/export/export_files.h"
#include "core/json.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/payroll/models/payslip_pdf_text.h"

#include <QBuffer>
#include <optional>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>

namespace {

using payroll_common::payrollNum;
namespace text = payslip_pdf_text;

// Page geometry in points.
constexpr double kPageW = 595.28;
constexpr double kPageH = 841.89;
constexpr double kLeft = 36;
constexpr double kTop = 36;
constexpr double kRight = 32;
constexpr double kBottom = 32;
constexpr double kWidth = kPageW - kLeft - kRight;
constexpr double kGap = 8;
constexpr double kPadX = 3.5;
constexpr double kPadY = 0.9;
constexpr double kMinCell = 10.7;
constexpr double kBody = 8.2;
constexpr double kTitle = 13.6;
constexpr double kFooter = 7.5;
constexpr double kRule = 0.5;

const QColor kBandGrey(231, 230, 230);
const QColor kBorderGrey(158, 158, 158);
const QColor kFooterRule(189, 189, 189);
const QColor kFooterText(117, 117, 117);

const QString kLogoPath = QStringLiteral(":/assets/images/kestrom_payslip_logo.png");
const QString kPostalAddress =
    QStringLiteral("Corporate Office: 4th Floor, Harbour View Building, Fort, Mumbai 400001");

QString sansFamily = QStringLiteral("Liberation Sans");
QString serifFamily = QStringLiteral("Liberation Serif");

// The bundled faces, registered once; an installed face of the same name serves otherwise.
void ensurePayslipFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto add = [](const QString &file, QString &family) {
            const int id = AppTheme::addResourceFont(QStringLiteral(":/payslip_fonts/") + file);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                family = families.first();
        };
        add(QStringLiteral("LiberationSans-Regular.ttf"), sansFamily);
        add(QStringLiteral("LiberationSans-Bold.ttf"), sansFamily);
        add(QStringLiteral("LiberationSerif-Bold.ttf"), serifFamily);
    });
}

// The threads that paint slips. A slip still being painted when the application shuts down
// (its screen left mid-build) must finish while the font database exists, so the pool is
// drained at the start of the GUI application's teardown, before the fonts go.
QThreadPool *slipPainters = nullptr;

void drainSlipPainters()
{
    if (!slipPainters)
        return;
    slipPainters->waitForDone();
    delete slipPainters;
    slipPainters = nullptr;
}

QThreadPool *slipPainterPool()
{
    if (!slipPainters) {
        slipPainters = new QThreadPool;
        slipPainters->setMaxThreadCount(2);
        qAddPostRoutine(drainSlipPainters);
    }
    return slipPainters;
}

// One-entry cache of the letterhead logo.
QImage payslipLogo(const QString &path)
{
    static QMutex mutex;
    static QString cachedPath;
    static QImage cached;
    if (path.isEmpty())
        return {};
    QMutexLocker lock(&mutex);
    if (path != cachedPath || cached.isNull()) {
        QImage image(path);
        if (image.isNull())
            return {};
        cachedPath = path;
        cached = image;
    }
    return cached;
}

struct PdfCompany
{
    QString name;
    QString chapter;
    QString logo;
    QString suffix;
    bool quellmar = false;
};

PdfCompany companyFor(const QJsonObject &record)
{
    const bool quellmar = person_name::str(record.value(QStringLiteral("format"))).toUpper() ==
                          QLatin1String(payroll_common::kFormatQuellmar);
    PdfCompany company;
    if (quellmar) {
        company = {QStringLiteral("Quellmar Consultancy"),
                   QStringLiteral("VIII"),
                   {},
                   QStringLiteral(" INR"),
                   true};
    } else {
        company = {QStringLiteral("BREVANTA CAPITAL FINANCIAL SERVICES PRIVATE LIMITED"),
                   QStringLiteral("VI-A"),
                   kLogoPath,
                   {},
                   false};
    }
    const QString organisation =
        person_name::str(record.value(QStringLiteral("organisation_name")));
    if (!organisation.isEmpty())
        company.name = organisation;
    return company;
}

enum class Face { Plain, Bold, Serif };

struct Cell
{
    QString text;
    Face face = Face::Plain;
    bool centred = false;
};
using Row = QList<Cell>;

struct Line
{
    QString label;
    double amount = 0;
};

QList<Line> lineList(const QJsonObject &record, const QString &key)
{
    QList<Line> lines;
    for (const QJsonValue &item : record.value(key).toArray()) {
        if (!item.isObject())
            throw AppError(QStringLiteral("A line of \"") + key +
                           QStringLiteral("\" is not an object"));
        const QJsonObject line = item.toObject();
        lines << Line{person_name::text(line.value(QStringLiteral("label"))),
                      payrollNum(line.value(QStringLiteral("amount")))};
    }
    return lines;
}

QList<Line> earningsLines(const QJsonObject &record)
{
    QList<Line> lines = lineList(record, QStringLiteral("earnings"));
    if (!lines.isEmpty())
        return lines;
    lines << Line{QStringLiteral("Basic Salary"),
                  payrollNum(record.value(QStringLiteral("basic")))};
    lines << Line{QStringLiteral("House Rent Allowance"),
                  payrollNum(record.value(QStringLiteral("hra")))};
    const double other = payrollNum(record.value(QStringLiteral("other_earnings")));
    if (other != 0)
        lines << Line{QStringLiteral("Special Allowance"), other};
    return lines;
}

QList<Line> adjustmentLines(const QJsonObject &record)
{
    QList<Line> lines;
    const auto add = [&](const char *amountKey, const char *labelKey, const char *fallback) {
        const double amount = payrollNum(record.value(QLatin1String(amountKey)));
        if (amount <= 0)
            return;
        QString label = person_name::str(record.value(QLatin1String(labelKey)));
        lines << Line{label.isEmpty() ? QString::fromLatin1(fallback) : label, amount};
    };
    add("arrear", "arrear_label", "Arrear Salary");
    add("incentive", "incentive_label", "Incentive / Bonus");
    return lines;
}

QString days1(double days)
{
    return QString::number(days, 'f', 1);
}

QString dmy(const QJsonValue &value)
{
    const QDate date = json::date(value);
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("dd/MM/")) + QString::number(date.year());
}

// A tax figure of the slip: its own key ("income_tax", "professional_tax") when it carries one,
// else the sum of its deduction lines whose label names the tax; none when it has neither.
std::optional<double> slipTax(const QJsonObject &record, const char *key,
                              const QList<Line> &deductions, const QStringList &labelWords)
{
    const QJsonValue own = record.value(QLatin1String(key));
    if (own.isDouble() || (own.isString() && !own.toString().trimmed().isEmpty()))
        return payrollNum(own);
    std::optional<double> sum;
    for (const Line &line : deductions) {
        const QString label = line.label.toLower();
        if (std::any_of(labelWords.begin(), labelWords.end(),
                        [&label](const QString &word) { return label.contains(word); }))
            sum = sum.value_or(0) + line.amount;
    }
    return sum;
}

// Paints the page top to bottom; y is the next free point.
class SlipPainter
{
public:
    explicit SlipPainter(QPainter &painter) : p(painter) {}

    QFont font(Face face, double size) const
    {
        QFont f(face == Face::Serif ? serifFamily : sansFamily);
        f.setPointSizeF(size);
        f.setBold(face != Face::Plain);
        return f;
    }

    double textHeight(const QString &s, const QFont &f, double width) const
    {
        const QFontMetricsF metrics(f, p.device()); // measured at the page's resolution
        if (s.isEmpty())
            return metrics.height();
        const QRectF r =
            metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 10000), Qt::TextWordWrap, s);
        return std::max(r.height(), metrics.height());
    }

    double cellHeight(const Cell &c, double width) const
    {
        return std::max(kMinCell,
                        textHeight(c.text, font(c.face, kBody), width - 2 * kPadX) + 2 * kPadY);
    }

    void drawCell(const Cell &c, const QRectF &r) const
    {
        p.setFont(font(c.face, kBody));
        p.setPen(Qt::black);
        const QRectF inner = r.adjusted(kPadX, kPadY, -kPadX, -kPadY);
        p.drawText(inner,
                   int(c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter |
                       Qt::TextWordWrap,
                   c.text);
    }

    QList<double> widths(double total, const QList<double> &shares) const
    {
        double sum = 0;
        for (double s : shares)
            sum += s;
        QList<double> out;
        for (double s : shares)
            out << total * s / sum;
        return out;
    }

    double rowHeight(const Row &row, const QList<double> &w) const
    {
        double h = kMinCell;
        for (int i = 0; i < row.size() && i < w.size(); ++i)
            h = std::max(h, cellHeight(row[i], w[i]));
        return h;
    }

    void strokeRect(const QRectF &r, const QColor &color = kBorderGrey) const
    {
        p.setPen(QPen(color, kRule));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }

    // Rows at x from y with the given heights; header rows on band grey; inner rules when grid.
    double drawRows(double x, double y, double width, const QList<double> &shares,
                    const QList<Row> &rows, const QList<double> &heights, int headerRows,
                    bool grid) const
    {
        const QList<double> w = widths(width, shares);
        double top = y;
        for (int r = 0; r < rows.size(); ++r) {
            const double h = heights[r];
            if (r < headerRows)
                p.fillRect(QRectF(x, top, width, h), kBandGrey);
            double left = x;
            for (int c = 0; c < w.size(); ++c) {
                if (c < rows[r].size())
                    drawCell(rows[r][c], QRectF(left, top, w[c], h));
                left += w[c];
            }
            top += h;
        }
        if (grid) {
            p.setPen(QPen(kBorderGrey, kRule));
            double rowTop = y;
            for (int r = 0; r + 1 < rows.size(); ++r) {
                rowTop += heights[r];
                p.drawLine(QPointF(x, rowTop), QPointF(x + width, rowTop));
            }
            double left = x;
            for (int c = 0; c + 1 < w.size(); ++c) {
                left += w[c];
                p.drawLine(QPointF(left, y), QPointF(left, top));
            }
        }
        strokeRect(QRectF(x, y, width, top - y));
        return top;
    }

    QList<double> heightsOf(double width, const QList<double> &shares, const QList<Row> &rows) const
    {
        const QList<double> w = widths(width, shares);
        QList<double> heights;
        for (const Row &row : rows)
            heights << rowHeight(row, w);
        return heights;
    }

    double grid(double x, double y, double width, const QList<double> &shares,
                const QList<Row> &rows, int headerRows = 0) const
    {
        return drawRows(x, y, width, shares, rows, heightsOf(width, shares, rows), headerRows,
                        true);
    }

    double band(double x, double y, double width, const QString &s, Face face) const
    {
        const Cell c{s, face, true};
        const double h = cellHeight(c, width);
        p.fillRect(QRectF(x, y, width, h), kBandGrey);
        strokeRect(QRectF(x, y, width, h));
        drawCell(c, QRectF(x, y, width, h));
        return y + h;
    }

    // Text centred across width; returns the bottom.
    double centredText(double x, double y, double width, const QString &s, const QFont &f,
                       const QColor &color = Qt::black) const
    {
        const double h = textHeight(s, f, width);
        p.setFont(f);
        p.setPen(color);
        p.drawText(QRectF(x, y, width, h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, s);
        return y + h;
    }

    QPainter &p;
};

// Two tables side by side with their lines at equal heights.
double sideBySide(const SlipPainter &s, double y, const QList<double> &leftShares,
                  const QList<Row> &left, const QList<double> &rightShares, const QList<Row> &right,
                  int headerRows, bool grid)
{
    const double half = (kWidth - kGap) / 2;
    const QList<double> lh = s.heightsOf(half, leftShares, left);
    const QList<double> rh = s.heightsOf(half, rightShares, right);
    QList<double> heights;
    for (int i = 0; i < lh.size(); ++i)
        heights << std::max(lh[i], i < rh.size() ? rh[i] : 0.0);
    s.drawRows(kLeft, y, half, leftShares, left, heights, headerRows, grid);
    return s.drawRows(kLeft + half + kGap, y, half, rightShares, right, heights, headerRows, grid);
}

Row labelled(const QString &label, const QString &value, Face face = Face::Plain)
{
    return Row{Cell{label, face}, Cell{value, face}};
}

void paintSlip(QPainter &painter, const QJsonObject &record)
{
    const SlipPainter s(painter);
    const PdfCompany company = companyFor(record);
    const QImage logo = payslipLogo(company.logo);
    const int month = int(payrollNum(record.value(QStringLiteral("month"))));
    const int year = int(payrollNum(record.value(QStringLiteral("year"))));
    const QList<Line> earnings = earningsLines(record);
    const QList<Line> adjustments = adjustmentLines(record);
    const QList<Line> deductions = lineList(record, QStringLiteral("deductions"));
    const auto num = [&record](const char *key) {
        return payrollNum(record.value(QLatin1String(key)));
    };
    const auto str = [&record](const char *key) {
        return person_name::text(record.value(QLatin1String(key)));
    };

    double y = kTop;

    // Letterhead: logo at the left, an equal blank at the right, the name centred between.
    {
        const double side = logo.isNull() ? 0 : 104;
        const double middle = kWidth - 2 * side;
        const QFont nameFont = s.font(Face::Bold, kTitle);
        const QFont addressFont = s.font(Face::Plain, kBody);
        const double textH = s.textHeight(company.name, nameFont, middle) + 4 +
                             s.textHeight(kPostalAddress, addressFont, middle);
        const double rowH = std::max(logo.isNull() ? 0.0 : 42.0, textH);
        if (!logo.isNull()) {
            const QSizeF fitted = QSizeF(logo.size()).scaled(QSizeF(side, 42), Qt::KeepAspectRatio);
            const QRectF target(kLeft + (side - fitted.width()) / 2,
                                y + (rowH - fitted.height()) / 2, fitted.width(), fitted.height());
            painter.drawImage(target, logo);
        }
        double ty = y + (rowH - textH) / 2;
        ty = s.centredText(kLeft + side, ty, middle, company.name, nameFont) + 4;
        s.centredText(kLeft + side, ty, middle, kPostalAddress, addressFont);
        y += rowH;
    }

    QString heading = text::plain(person_name::str(record.value(QStringLiteral("heading"))));
    if (heading.isEmpty())
        heading = QStringLiteral("Payslip for the month ") + text::monthName(month) +
                  QLatin1Char(' ') + QString::number(year);
    y = s.centredText(kLeft, y + 12, kWidth, heading, s.font(Face::Bold, kTitle)) + 9;

    // Employee details.
    y = s.band(kLeft, y, kWidth, QStringLiteral("Employee details"), Face::Serif);
    {
        const double payable = num("payable_days");
        const double workDays = payable > 0 ? payable : num("total_days");
        QString employeeNo = person_name::str(record.value(QStringLiteral("employee_code")));
        if (employeeNo.isEmpty())
            employeeNo = str("employee");
        QList<Row> left{
            labelled(QStringLiteral("Name:"), person_name::personName(record)),
            labelled(QStringLiteral("Designation:"), str("designation_name")),
            labelled(QStringLiteral("Joining Date:"),
                     dmy(record.value(QStringLiteral("date_of_joining")))),
            labelled(QStringLiteral("Effective Work Days:"),
                     workDays > 0 ? days1(workDays) : QString()),
            labelled(QStringLiteral("LOP:"), days1(num("lop_days"))),
        };
        QList<Row> right{
            labelled(QStringLiteral("Employee No:"), employeeNo),
            labelled(QStringLiteral("Bank Name:"), str("bank_name")),
            labelled(QStringLiteral("Bank Account No:"), str("bank_account_number")),
            labelled(QStringLiteral("PAN:"), str("pan_number")),
            labelled(QStringLiteral("UAN:"), str("uan_number")),
            labelled(QStringLiteral("PF NO:"), str("pf_number")),
        };
        while (left.size() < right.size())
            left << labelled({}, {});
        y = sideBySide(s, y, {59, 41}, left, {50, 50}, right, 0, false);
    }

    // Salary details.
    y = s.band(kLeft, y, kWidth, QStringLiteral("Salary details"), Face::Serif);
    {
        QList<Row> earned{Row{Cell{QStringLiteral("Earnings"), Face::Serif, true},
                              Cell{QStringLiteral("Amount"), Face::Serif, true}}};
        for (const Line &line : earnings + adjustments)
            earned << labelled(line.label, text::grp(line.amount));
        QList<Row> taken{Row{Cell{QStringLiteral("Deductions"), Face::Serif, true},
                             Cell{QStringLiteral("Amount"), Face::Serif, true}}};
        for (const Line &line : deductions)
            taken << labelled(line.label, text::grp(line.amount));
        if (deductions.isEmpty())
            taken << labelled(company.quellmar ? QStringLiteral("Income tax")
                                               : QStringLiteral("--"),
                              QStringLiteral("0"));
        while (earned.size() < taken.size())
            earned << labelled({}, {});
        while (taken.size() < earned.size())
            taken << labelled({}, {});
        earned << labelled(QStringLiteral("Total earnings (A)"),
                           text::grp(num("gross_earnings") + num("arrear") + num("incentive")),
                           Face::Bold);
        taken << labelled(QStringLiteral("Total deductions (B)"),
                          text::grp(num("total_deductions")), Face::Bold);
        y = sideBySide(s, y, {153, 107}, earned, {1, 1}, taken, 1, true);
    }

    // Net pay.
    {
        const double net = num("net_pay");
        const QFont bold = s.font(Face::Bold, kBody);
        const QFont plainFont = s.font(Face::Plain, kBody);
        const QString figure = QStringLiteral("Net Pay = ") + text::grp(net) + company.suffix;
        const qint64 rupees = std::llround(std::clamp(net, -9.0e15, 9.0e15));
        const QString inWords = QStringLiteral("Rupees ") + text::words(rupees);
        const double innerW = kWidth - 8;
        const double contentH =
            s.textHeight(figure, bold, innerW) + 7 + s.textHeight(inWords, plainFont, innerW);
        const double boxH = std::max(40.0, contentH + 9);
        s.strokeRect(QRectF(kLeft, y, kWidth, boxH));
        double ty = s.centredText(kLeft + 4, y + 5, innerW, figure, bold) + 7;
        s.centredText(kLeft + 4, ty, innerW, inWords, plainFont);
        y += boxH;
    }

    if (PayslipPdf::showsTds(record)) {
        y = s.band(kLeft, y + 9, kWidth, QStringLiteral("TDS Details"), Face::Serif);
        const double half = (kWidth - kGap) / 2;
        const double annual = num("gross_earnings") * 12;
        const double taxable = std::max(0.0, annual - 75000);

        // Left: the annual breakup and the chapter deductions.
        QList<Row> breakup{Row{Cell{QStringLiteral("Desciption"), Face::Serif, true},
                               Cell{QStringLiteral("Gross"), Face::Serif, true},
                               Cell{QStringLiteral("Exempt"), Face::Serif, true},
                               Cell{QStringLiteral("Taxable"), Face::Serif, true}}};
        for (const Line &line : earnings)
            breakup << Row{Cell{line.label}, Cell{text::grp(line.amount * 12)},
                           Cell{QStringLiteral("0")}, Cell{text::grp(line.amount * 12)}};
        double ly = s.grid(kLeft, y, half, {96, 58, 47, 62}, breakup, 1);
        ly = s.band(kLeft, ly + 10, half,
                    QStringLiteral("Deduction Under Chapter ") + company.chapter, Face::Bold);
        s.grid(kLeft, ly, half, {199, 62}, {labelled({}, {})});

        // Right: the income tax view and the months of tax paid.
        const double rx = kLeft + half + kGap;
        QString chapterWords = company.chapter;
        chapterWords.replace(QLatin1Char('-'), QLatin1Char(' '));
        // The tax figures the slip carries; the fixed zeros only where it has none.
        const std::optional<double> incomeTax =
            slipTax(record, "income_tax", deductions,
                    {QStringLiteral("income tax"), QStringLiteral("tds")});
        const std::optional<double> professionTax =
            slipTax(record, "professional_tax", deductions, {QStringLiteral("profession")});
        // With a month's tax the year's figures agree with it: the tax projected over twelve
        // months is what is to be deducted, and what the paid table shows is deducted so far.
        const QString yearTax = incomeTax ? text::grp(*incomeTax * 12) : QStringLiteral("0");
        const QString tillDate = incomeTax ? text::grp(*incomeTax) : QStringLiteral("0");
        const QList<Row> tax{
            labelled(QStringLiteral("Income after Section 10 Exemption"), text::grp(annual)),
            labelled(QStringLiteral("Profession Tax"),
                     professionTax ? text::grp(*professionTax) : QStringLiteral("0")),
            labelled(QStringLiteral("Standard Deduction"), text::grp(75000)),
            labelled(QStringLiteral("Total ") + chapterWords + QStringLiteral(" Deduction"),
                     QStringLiteral("0")),
            labelled(QStringLiteral("Taxable Income"), text::grp(taxable)),
            labelled(QStringLiteral("Tax"), yearTax),
            labelled(QStringLiteral("Surcharge"), QStringLiteral("0")),
            labelled(QStringLiteral("Marginal Relief"), QStringLiteral("0")),
            labelled(QStringLiteral("Education Cess"), QStringLiteral("0")),
            labelled(QStringLiteral("Tax to be Deducted"), yearTax),
            labelled(QStringLiteral("Monthly Projected Tax"),
                     incomeTax ? money::toFixed(*incomeTax, 2) : QStringLiteral("0.00")),
            labelled(QStringLiteral("Tax Deducted (Previous Employer)"), QStringLiteral("0")),
            labelled(QStringLiteral("Tax Deducted Till Date"), tillDate),
        };
        double ry = s.band(rx, y, half, QStringLiteral("Income Tax Deduction"), Face::Serif);
        ry = s.grid(rx, ry, half, {3, 2}, tax);
        ry = s.band(rx, ry + 10, half, QStringLiteral("Tax Paid Details"), Face::Bold);
        // April first: the slip's month and the months before it in the financial year.
        const int paidThrough = month >= 1 && month <= 12 ? (month + 8) % 12 : -1;
        QList<Row> paid;
        for (int group = 0; group < 3; ++group) {
            Row names;
            Row values;
            for (int i = group * 4; i < group * 4 + 4; ++i) {
                const int m = (i + 3) % 12 + 1;
                names << Cell{text::monthName(m), Face::Bold};
                // The slip's own month shows the tax it deducts.
                QString value = i <= paidThrough ? QStringLiteral("0") : QString();
                if (i == paidThrough && incomeTax)
                    value = text::grp(*incomeTax);
                values << Cell{value};
            }
            paid << names << values;
        }
        s.grid(rx, ry, half, {1, 1, 1, 1}, paid);
    }

    // Footer at the foot of the page.
    QString footnote = text::plain(person_name::str(record.value(QStringLiteral("footnote"))));
    if (footnote.isEmpty())
        footnote = QStringLiteral("This is a system-generated payslip and does not require a "
                                  "signature.");
    const QFont footFont = s.font(Face::Plain, kFooter);
    const double footH = s.textHeight(footnote, footFont, kWidth);
    const double footTop = kPageH - kBottom - footH;
    painter.setPen(QPen(kFooterRule, kRule));
    painter.drawLine(QPointF(kLeft, footTop - 3), QPointF(kLeft + kWidth, footTop - 3));
    painter.setFont(footFont);
    painter.setPen(kFooterText);
    painter.drawText(QRectF(kLeft, footTop, kWidth, footH), Qt::AlignLeft | Qt::TextWordWrap,
                     footnote);
}

} // namespace

bool PayslipPdf::showsTds(const QJsonObject &record)
{
    // Left out only when the slip says so; a slip that deducts tax prints its figures there.
    const QJsonValue show = record.value(QStringLiteral("show_tds"));
    return !(show.isBool() && !show.toBool());
}

QByteArray PayslipPdf::buildNow(const QJsonObject &record)
{
    ensurePayslipFonts();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(payslip_pdf_text::fileName(record));
        writer.setCreator(QStringLiteral("Norvane"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(QStringLiteral("Could not start the PDF"));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        try {
            paintSlip(painter, record);
        } catch (...) {
            painter.end();
            throw;
        }
        if (!painter.end())
            throw AppError(QStringLiteral("Could not write the PDF"));
    }
    return bytes;
}

QCoro::Task<QByteArray> PayslipPdf::build(QJsonObject record)
{
    ensurePayslipFonts(); // registered on the calling (UI) thread
    struct Painted
    {
        QByteArray bytes;
        std::exception_ptr error;
    };
    QFuture<Painted> painting = QtConcurrent::run(slipPainterPool(), [record] {
        Painted painted;
        try {
            painted.bytes = buildNow(record);
        } catch (...) {
            painted.error = std::current_exception();
        }
        return painted;
    });
    const Painted painted = co_await painting;
    if (painted.error)
        std::rethrow_exception(painted.error);
    co_return painted.bytes;
}

QCoro::Task<QString> PayslipPdf::download(QWidget *context, QJsonObject record)
{
    const QPointer<QWidget> screen(context);
    const QByteArray bytes = co_await build(record);
    if (!screen)
        co_return QString();
    const QString name = payslip_pdf_text::fileName(record);
    // Never over another slip of the same name: the new one gets a free name beside it.
    co_return co_await export_files::saveDownloadAndOpen(screen, name, bytes);
}

QCoro::Task<bool> PayslipPdf::downloadOrReport(QWidget *context, QJsonObject record)
{
    const QPointer<QWidget> screen(context);
    QString error;
    try {
        const QString path = co_await download(context, record);
        co_return !path.isEmpty();
    } catch (const AppError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (screen)
        workforce_ui::wfSnack(screen, QStringLiteral("Couldn't create PDF: ") + error, true);
    co_return false;
}

QJsonObject PayslipPdf::sampleData(const QString &code, int month, int year)
{
    const bool quellmar = code.toUpper() == QLatin1String(payroll_common::kFormatQuellmar);
    QJsonArray deductions;
    if (!quellmar) {
        deductions << QJsonObject{{QStringLiteral("label"), QStringLiteral("Provident Fund")},
                                  {QStringLiteral("amount"), 1800}}
                   << QJsonObject{{QStringLiteral("label"), QStringLiteral("Income tax")},
                                  {QStringLiteral("amount"), 0}};
    }
    return QJsonObject{
        {QStringLiteral("full_name"), QStringLiteral("Sample Employee")},
        {QStringLiteral("username"), QStringLiteral("sample.employee@example.com")},
        {QStringLiteral("employee_code"), QStringLiteral("EMP0001")},
        {QStringLiteral("designation_name"), QStringLiteral("Manager")},
        {QStringLiteral("department_name"), QStringLiteral("Operations")},
        {QStringLiteral("bank_name"), QStringLiteral("Sample Bank")},
        {QStringLiteral("bank_account_number"), QStringLiteral("501XXXXXXXXX")},
        {QStringLiteral("bank_ifsc"), QStringLiteral("SMPL0001234")},
        {QStringLiteral("pan_number"), QStringLiteral("ABCDE1234F")},
        {QStringLiteral("uan_number"), QStringLiteral("100123456789")},
        {QStringLiteral("esic_number"), QStringLiteral("3100123456000100")},
        {QStringLiteral("pf_number"), QStringLiteral("MH/BAN/0012345/000/0000123")},
        {QStringLiteral("date_of_joining"), QStringLiteral("2024-04-01")},
        {QStringLiteral("status"), QStringLiteral("FINALIZED")},
        {QStringLiteral("month"), month},
        {QStringLiteral("year"), year},
        {QStringLiteral("format"), code},
        {QStringLiteral("total_days"), 30},
        {QStringLiteral("paid_days"), 30},
        {QStringLiteral("payable_days"), 30},
        {QStringLiteral("lop_days"), 0},
        {QStringLiteral("basic"), 20000},
        {QStringLiteral("hra"), 10000},
        {QStringLiteral("other_earnings"), 10000},
        {QStringLiteral("gross_earnings"), 40000},
        {QStringLiteral("deductions"), deductions},
        {QStringLiteral("total_deductions"), quellmar ? 0 : 1800},
        {QStringLiteral("net_pay"), quellmar ? 40000 : 38200},
    };
}

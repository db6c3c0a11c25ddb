#pragma once

#include "support/patience.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Reads a produced PDF back with the command-line tools that scripts/setup installs: its text
// (pdftotext), its page count and size (pdfinfo), its fonts (pdffonts) and its QR codes (the page
// rendered by pdftoppm, decoded by zbarimg). A missing tool or a tool that fails throws, so a
// test cannot pass without having looked.
namespace tickets_test {

struct PdfPage {
    int pages = 0;
    double width = 0;
    double height = 0;
};

class PdfTools final
{
public:
    PdfTools() = default;

    // The text lines of the page, top to bottom, each with its runs of blanks made one blank;
    // blank lines are left out.
    QStringList lines(const QByteArray &pdf) const
    {
        const QString text = QString::fromUtf8(
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                              QStringLiteral("UTF-8"), save(pdf), QStringLiteral("-")}));
        QStringList lines;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (QString line : text.split(u'\n')) {
            line = line.replace(blanks, QStringLiteral(" ")).trimmed();
            if (!line.isEmpty())
                lines.append(line);
        }
        return lines;
    }

    // Every word with its box in points from the top left of the page.
    struct Word {
        QString text;
        double xMin, yMin, xMax, yMax;
    };
    QList<Word> words(const QByteArray &pdf) const
    {
        const QString html = QString::fromUtf8(
            run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), save(pdf), QStringLiteral("-")}));
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">([^<]*)</word>"));
        QList<Word> words;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto match = it.next();
            words.append({match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                          match.captured(3).toDouble(), match.captured(4).toDouble()});
        }
        return words;
    }

    PdfPage page(const QByteArray &pdf) const
    {
        const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {save(pdf)}));
        PdfPage page;
        static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                              QRegularExpression::MultilineOption);
        static const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                             QRegularExpression::MultilineOption);
        page.pages = pages.match(info).captured(1).toInt();
        const auto match = size.match(info);
        page.width = match.captured(1).toDouble();
        page.height = match.captured(2).toDouble();
        return page;
    }

    // The names of the embedded fonts.
    QStringList fonts(const QByteArray &pdf) const
    {
        const QString table = QString::fromUtf8(run(QStringLiteral("pdffonts"), {save(pdf)}));
        QStringList names;
        for (const QString &line : table.split(u'\n').mid(2))
            if (!line.trimmed().isEmpty())
                names.append(line.section(u' ', 0, 0));
        return names;
    }

    // The texts of the QR codes on the page, rendered at `dpi`.
    QStringList qrCodes(const QByteArray &pdf, int dpi = 300) const
    {
        const QString image = m_dir.filePath(QStringLiteral("page-%1").arg(++m_counter));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), save(pdf), image});
        // zbarimg ends with status 4 when it finds no code: that is an answer, not a failure.
        const QByteArray found =
            run(QStringLiteral("zbarimg"),
                {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                 QStringLiteral("-Sqrcode.enable"), image + QStringLiteral(".png")},
                {0, 4});
        QStringList codes;
        for (const QByteArray &line : found.split('\n'))
            if (!line.isEmpty())
                codes.append(QString::fromUtf8(line));
        return codes;
    }

    QString save(const QByteArray &pdf) const
    {
        const QString name = QStringLiteral("doc-%1.pdf").arg(++m_counter);
        if (!m_dir.write(name, pdf))
            throw std::runtime_error("cannot write the PDF to a temporary file");
        return m_dir.filePath(name);
    }

    static QByteArray run(const QString &program, const QStringList &arguments, QList<int> accepted = {0})
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            throw std::runtime_error(program.toStdString() + " is missing: run scripts/setup");
        QProcess process;
        process.start(path, arguments);
        if (!process.waitForFinished(velmora::test::kPatience) ||
            process.exitStatus() != QProcess::NormalExit || !accepted.contains(process.exitCode()))
            throw std::runtime_error(program.toStdString() +
                                     " failed: " + process.readAllStandardError().toStdString());
        return process.readAllStandardOutput();
    }

private:
    velmora::test::TempDir m_dir;
    mutable int m_counter = 0;
};

} // namespace tickets_test

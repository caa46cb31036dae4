#pragma once

// Fixture documents compiled with the real pdflatex into a temporary folder.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

#include <poppler-qt5.h>

// Copies tests/data/pdf/<name> into folder under targetName (name when empty).
inline bool copyFixture(const QString &name, const QString &folder, QString targetName = QString())
{
    if (targetName.isEmpty())
        targetName = name;
    return QFile::copy(QStringLiteral(VELLUMORA_TEST_DATA "/pdf/") + name,
                       folder + QLatin1Char('/') + targetName);
}

inline bool compileFixture(const QString &folder, const QString &texName)
{
    QProcess latex;
    latex.setWorkingDirectory(folder);
    latex.start(QStringLiteral("pdflatex"),
                {QStringLiteral("-synctex=1"), QStringLiteral("-interaction=nonstopmode"),
                 QStringLiteral("-halt-on-error"), texName});
    return latex.waitForFinished(120000) && latex.exitStatus() == QProcess::NormalExit &&
           latex.exitCode() == 0;
}

// The box in points of the first occurrence of a word on a 0-based page, as poppler finds it.
inline QRectF wordBox(const QString &pdf, int page, const QString &word)
{
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(pdf));
    if (!document)
        return QRectF();
    std::unique_ptr<Poppler::Page> pdfPage(document->page(page));
    if (!pdfPage)
        return QRectF();
    const QList<QRectF> found = pdfPage->search(word);
    return found.isEmpty() ? QRectF() : found.first();
}

// Writes <stem>.tex into folder: pageCount pages of 300 x 400 points, each with its number in
// large letters, and compiles it.
inline bool compileLongFixture(const QString &folder, const QString &stem, int pageCount)
{
    QString text = QStringLiteral("\\documentclass{article}\n"
                                  "\\usepackage[paperwidth=300bp,paperheight=400bp,"
                                  "margin=30bp]{geometry}\n"
                                  "\\pagestyle{empty}\n\\begin{document}\n");
    for (int page = 1; page <= pageCount; ++page)
        text += QStringLiteral("{\\Huge Page %1}\n\nThe text of page %1.\n\\newpage\n").arg(page);
    text += QStringLiteral("\\end{document}\n");
    QFile file(folder + QLatin1Char('/') + stem + QStringLiteral(".tex"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    return compileFixture(folder, stem + QStringLiteral(".tex"));
}

// A page rendered by poppler alone with the view's render hints at the given resolution.
inline QImage freshPageRender(const QString &pdf, int page, double dpi)
{
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(pdf));
    if (!document)
        return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> pdfPage(document->page(page));
    return pdfPage ? pdfPage->renderToImage(dpi, dpi) : QImage();
}

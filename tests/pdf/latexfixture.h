#pragma once

// Fixture documents compiled with the real pdflatex into a temporary folder.

#include <QFile>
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

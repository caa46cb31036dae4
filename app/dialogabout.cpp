/*
 * Fills the dialog with one HTML text when it is built, so showing it again shows the same text. A
 * static method joins the text from literals, version macros and the Poppler version that
 * ConfigManager returns, and needs no dialog to be called.
 */
#include "dialogabout.h"

#include "ui_dialogabout.h"

#include <config/configmanager.h>

DialogAbout::DialogAbout(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogAbout)
{
    ui->setupUi(this);
    ui->textEdit->setHtml(aboutText());
}

DialogAbout::~DialogAbout()
{
    // The generated Ui class is a plain object outside Qt's parent tree, so the dialog deletes it
    // itself.
    delete ui;
}

QString DialogAbout::aboutText()
{
    QString text;
    // The center and strong elements opened here are closed in the next piece, so the two must
    // stay together.
    text += QStringLiteral("<center><strong>Vellumora. Version ") +
            QStringLiteral(CURRENT_VERSION) + QStringLiteral(".<br>");
    text += QStringLiteral("Copyright (C) 2026 the Vellumora developers</strong><br>"
                           "<a href=\"https://vellumora.org\">https://vellumora.org</a></center>");
    text += QStringLiteral(
        "<p>Vellumora is free software: you can redistribute it and/or modify it under the terms "
        "of the GNU General Public License as published by the Free Software Foundation, either "
        "version 3 of the License, or (at your option) any later version. It is distributed "
        "WITHOUT ANY WARRANTY.</p>");
    // The versions are those of the libraries the program is built against.
    text += QStringLiteral("Compiled With:<br>");
    // This macro is fixed at compile time; a newer Qt loaded at run time doesn't change it.
    text += QStringLiteral("- Qt ") + QStringLiteral(QT_VERSION_STR) +
            QStringLiteral(", Licence GPL<br>");
    text += QStringLiteral("- Poppler ") + ConfigManager::Instance.popplerVersion() +
            QStringLiteral(", Licence GPL");
    text += QStringLiteral("<br><br><br>Vellumora contains code from :<br>");
    text += QStringLiteral(
        "- <a href=\"https://github.com/jlaurens/synctex\">SyncTeX parser</a>, Licence MIT<br>"
        "- <a href=\"https://hunspell.github.io\">Hunspell</a>, "
        "Licence MPL 1.1/GPL 2.0/LGPL 2.1<br>"
        "- <a href=\"https://libzip.org\">libzip</a>, Licence BSD<br>"
        "- <a href=\"https://zlib.net\">zlib</a>, Licence zlib<br>");
    return text;
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>Builder</name>
    <message>
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>La compilation n&apos;a pas pu démarrer.</source>
        <translation>The compilation could not start.</translation>
    </message>
</context>
<context>
    <name>DialogTexDownloadAssistant</name>
    <message>
        <source>Assistant de Téléchargement LaTeX</source>
        <translation>LaTeX Download Assistant</translation>
    </message>
    <message>
        <source>Il semblerait que vous que LaTeX ne soit pas installé sur votre ordinateur.</source>
        <translation>It seems that LaTeX is not installed on your computer.</translation>
    </message>
    <message>
        <source>Effectivement, mais je l&apos;installerais plus tard</source>
        <translation>Indeed, but I will install it later</translation>
    </message>
    <message>
        <source>Il est bien installé, je vais indiquer le dossier dans les options</source>
        <translation>It is installed, I will set its folder in the options</translation>
    </message>
    <message>
        <source>Télécharger Latex et l&apos;installer sur mon ordinateur</source>
        <translation>Download LaTeX and install it on my computer</translation>
    </message>
    <message>
        <source>Redémarrer Vellumora</source>
        <translation>Restart Vellumora</translation>
    </message>
    <message>
        <source>Téléchargement de %1</source>
        <translation>Downloading %1</translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <source>The document has no file name.</source>
        <translation>The document has no file name.</translation>
    </message>
    <message>
        <source>Some characters of the text cannot be written with the encoding %1; save the document as UTF-8 to keep them.</source>
        <translation>Some characters of the text cannot be written with the encoding %1; save the document as UTF-8 to keep them.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>The file %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>auto savefile exists</source>
        <translation>auto savefile exists</translation>
    </message>
    <message>
        <source>An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do you want to load the autosave?</source>
        <translation>An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do you want to load the autosave?</translation>
    </message>
    <message>
        <source>Load the autosave</source>
        <translation>Load the autosave</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignore</translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Un fichier à été modifié.</source>
        <translation>A file has been modified.</translation>
    </message>
    <message>
        <source>Charger à nouveau</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Le fichier %1 à été modifié en dehors de %2. Voulez-vous le charger à nouveau ?</source>
        <translation>The file %1 has been modified outside %2. Do you want to reload it?</translation>
    </message>
</context>
<context>
    <name>MacroEngine</name>
    <message>
        <source>Ouvrir l&apos;éditeur de macros</source>
        <translation>Open macros editor</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>empty</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Attention</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Le compilateur %1 n&apos;est pas définie, veuillez le créer dans les options.</source>
        <translation>The compiler %1 is not defined, please create it in the options.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No Dictionnary</source>
        <translation>No Dictionnary</translation>
    </message>
    <message>
        <source>Latex (*.tex *.latex);;BibTex(*.bib)</source>
        <translation>Latex (*.tex *.latex);;BibTex(*.bib)</translation>
    </message>
</context>
<context>
    <name>WidgetFile</name>
    <message>
        <source>Erreurs</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Ouvrir </source>
        <translation>Open </translation>
    </message>
    <message>
        <source>Enregistrer un fichier</source>
        <translation>Save a file</translation>
    </message>
</context>
<context>
    <name>WidgetTextEdit</name>
    <message>
        <source>Ajouter au dictionnaire</source>
        <translation>Add to dictionary</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="fr">
<context>
    <name>Builder</name>
    <message>
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La compilation n&apos;a pas pu démarrer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogTexDownloadAssistant</name>
    <message>
        <source>Assistant de Téléchargement LaTeX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Il semblerait que vous que LaTeX ne soit pas installé sur votre ordinateur.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Effectivement, mais je l&apos;installerais plus tard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Il est bien installé, je vais indiquer le dossier dans les options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Télécharger Latex et l&apos;installer sur mon ordinateur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redémarrer Vellumora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Téléchargement de %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <source>The document has no file name.</source>
        <translation>Le document n&apos;a pas de nom de fichier.</translation>
    </message>
    <message>
        <source>Some characters of the text cannot be written with the encoding %1; save the document as UTF-8 to keep them.</source>
        <translation>Certains caractères du texte ne peuvent pas être écrits avec l&apos;encodage %1 ; enregistrez le document en UTF-8 pour les conserver.</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>Le fichier %1 ne peut pas être écrit : %2</translation>
    </message>
    <message>
        <source>auto savefile exists</source>
        <translation>Une sauvegarde automatique existe</translation>
    </message>
    <message>
        <source>An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do you want to load the autosave?</source>
        <translation>Une sauvegarde automatique de %1 existe (peut-être à cause d&apos;un arrêt brutal de %2). Voulez-vous la charger ?</translation>
    </message>
    <message>
        <source>Load the autosave</source>
        <translation>Charger la sauvegarde automatique</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorer</translation>
    </message>
</context>
<context>
    <name>FileManager</name>
    <message>
        <source>Un fichier à été modifié.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charger à nouveau</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le fichier %1 à été modifié en dehors de %2. Voulez-vous le charger à nouveau ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacroEngine</name>
    <message>
        <source>Ouvrir l&apos;éditeur de macros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>empty</source>
        <translation>vide</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Le compilateur %1 n&apos;est pas définie, veuillez le créer dans les options.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No Dictionnary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latex (*.tex *.latex);;BibTex(*.bib)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetFile</name>
    <message>
        <source>Erreurs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissements</translation>
    </message>
    <message>
        <source>Ouvrir </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enregistrer un fichier</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetTextEdit</name>
    <message>
        <source>Ajouter au dictionnaire</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
